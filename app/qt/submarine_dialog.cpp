/*
 * Lets the user set the submarine's ballast with a slider and watch a picture of it. Being shown
 * loads the slider from the logic object; each later slider change goes to that object, after
 * which its image1 is put on the label again. OK and Cancel differ only in the result code, since
 * both end in done, which tells the logic object before the dialog hides.
 */
#include "app/qt/submarine_dialog.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>

#include "app/qt/qt_image.h"
#include "app/tform1.h"

namespace {

// 宋体 by name; fontconfig may have no such face, so the installed Chinese
// face follows.
QFont song_font(int pixels) {
    QFont f;
    f.setFamilies({QString::fromUtf8("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(pixels);
    return f;
}

// The length is passed along because a string_view need not end in a zero byte.
QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QLabel* label(QWidget* parent, std::string_view text, int x, int y) {
    auto* l = new QLabel(qtext(text), parent);
    l->setFont(song_font(14));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    l->setPalette(p);
    l->move(x, y);
    // Must follow setFont, since the size is measured with the current font and no layout corrects
    // it later.
    l->adjustSize();
    return l;
}

QPushButton* button(QWidget* parent, std::string_view text, QStyle::StandardPixmap glyph, int x, int y) {
    // The icon comes from the parent's style, so parent must not be null.
    auto* b = new QPushButton(parent->style()->standardIcon(glyph), qtext(text), parent);
    b->setFont(song_font(15));
    b->setGeometry(x, y, 75, 25);
    return b;
}

QPixmap pixmap(const Bitmap& b) { return QPixmap::fromImage(qt_image_view(b)); }

}  // namespace

TForm8::TForm8(TForm1& form1, QWidget* parent)
    : QDialog(parent), logic(form1.scene, form1.timerEnabled) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(qtext(form1.say(Text::SubmarineTitle)));
    setFixedSize(322, 193);
    setModal(true);

    Label1 = label(this, form1.say(Text::SubmarineSection), 4, 36);
    Label2 = label(this, form1.say(Text::SubmarineFill), 40, 104);
    Label3 = label(this, form1.say(Text::SubmarineEmpty), 260, 104);

    using submarine_dialog::kPictureHeight;
    using submarine_dialog::kPictureWidth;
    Image1 = new QLabel(this);
    Image1->setGeometry(124, 8, kPictureWidth, kPictureHeight);
    Image2 = new QLabel(this);
    Image2->setGeometry(-100, 8, kPictureWidth, kPictureHeight);  // outside: the overlay's source only
    Image2->setPixmap(pixmap(logic.image2));
    show_image1();

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 140, 321, 2);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setGeometry(68, 100, 189, 33);
    TrackBar1->setRange(0, submarine_dialog::kTrackMax);
    // Set before the connect below, so this starting value does not reach the logic object.
    TrackBar1->setValue(14);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    QObject::connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });

    BitBtn1 = button(this, form1.say(Text::ButtonOk), QStyle::SP_DialogOkButton, 76, 160);
    BitBtn1->setDefault(true);
    QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    BitBtn2 = button(this, form1.say(Text::ButtonCancel), QStyle::SP_DialogCancelButton, 168, 160);
    QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

void TForm8::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not reload the slider.
    if (!e->spontaneous()) FormActivate();
}

void TForm8::FormActivate() {
    const int position = logic.FormActivate();
    TrackBar1->setValue(position);  // a changed position raises TrackBar1Change
    // Needed because setValue signals nothing when the value stays the same: a first position of
    // 14 equals the starting value. Reading the slider back gives the position as clamped to its
    // range.
    logic.repaint_image1(TrackBar1->value());
    show_image1();
}

void TForm8::TrackBar1Change() {
    logic.TrackBar1Change(TrackBar1->value());
    show_image1();
}

void TForm8::BitBtn1Click() { accept(); }

// Escape and the window's close button also arrive here, through reject.
void TForm8::done(int result) {
    // Whichever button closed it, the ballast set last stays.
    logic.FormCloseQuery();
    QDialog::done(result);
}

void TForm8::show_image1() { Image1->setPixmap(pixmap(logic.image1)); }

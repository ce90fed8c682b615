#include "app/qt/main_window.h"

#include "app/qt/qt_image.h"
#include "app/qt/submarine_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

namespace {

std::optional<MouseButton> to_button(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

QColor qcolor(Color c) { return QColor(color::red(c), color::green(c), color::blue(c)); }

}  // namespace

SceneView::SceneView(MainWindow& window) : QWidget(&window), window_(window) {
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);  // moves arrive with and without a button held
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SceneView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QImage img = qt_image_view(window_.form.canvas);
    // Only what the update asked for is copied (the changed rectangle after
    // a tick); the painter clips the rest away anyway.
    const QRect want = e->rect().intersected(img.rect());
    if (!want.isEmpty()) p.drawImage(want.topLeft(), img, want);
    // Only while the canvas lags a resize: the rest is the window's white.
    if (img.width() < width()) p.fillRect(img.width(), 0, width() - img.width(), height(), Qt::white);
    if (img.height() < height()) p.fillRect(0, img.height(), width(), height() - img.height(), Qt::white);
}

void SceneView::resizeEvent(QResizeEvent*) {
    window_.form.FormResize(width(), height());
    window_.after_event();
}

void SceneView::mousePressEvent(QMouseEvent* e) {
    // A double click arrives here as well, as a second button-down.
    if (auto b = to_button(e->button())) {
        const QPoint p = e->position().toPoint();
        window_.form.Image1MouseDown(*b, p.x(), p.y());
        window_.after_event();
    }
}

void SceneView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    window_.form.Image1MouseMove(p.x(), p.y());
    window_.after_event();
}

void SceneView::mouseReleaseEvent(QMouseEvent* e) {
    if (auto b = to_button(e->button())) {
        const QPoint p = e->position().toPoint();
        window_.form.Image1MouseUp(*b, p.x(), p.y());
        window_.after_event();
    }
}

void SceneView::enterEvent(QEnterEvent*) { window_.hint("image1"); }

StatusPanels::StatusPanels(MainWindow& window) : QWidget(&window), window_(window) {
    setFixedHeight(kHeight);
}

void StatusPanels::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(color::Silver));
    // Sunken panels 100 and 50 pixels wide, from the left edge.
    const int widths[] = {100, 50};
    int x = 0;
    for (int w : widths) {
        const QRect r(x, 2, w - 2, height() - 3);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        x += w;
    }
}

void StatusPanels::enterEvent(QEnterEvent*) { window_.hint(""); }

MainWindow::MainWindow(Platform& platform) : form(platform, *this) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QString::fromUtf8(std::string(form.say(Text::WindowTitle)).c_str()));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    view_ = new SceneView(*this);
    status_ = new StatusPanels(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);

    build_menus();

    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start();

    form.FormCreate();
}

void MainWindow::build_menus() {
    // A chosen item runs after the handler that opened the menu has
    // returned, as a posted menu command would.
    auto item = [this](QMenu& m, Text caption, void (TForm1::*command)()) {
        QAction* a = m.addAction(QString::fromUtf8(std::string(form.say(caption)).c_str()));
        a->setData(int(caption));
        QObject::connect(
            a, &QAction::triggered, this,
            [this, command] {
                (form.*command)();
                after_event();
            },
            Qt::QueuedConnection);
        return a;
    };
    n4_ = item(menu1_, Text::MenuStaticDynamic, &TForm1::N4Click);
    n4_->setCheckable(true);
    n12_ = item(menu1_, Text::MenuPour, &TForm1::N12Click);
    property_ = item(menu1_, Text::MenuProperties, &TForm1::PopupMenu_propertyClick);
    menu1_.addSeparator();
    item(menu1_, Text::MenuExit, &TForm1::N8Click);
    item(menu2_, Text::MenuLightLamp, &TForm1::N1Click);
    item(menu2_, Text::MenuPutOutLamp, &TForm1::N2Click);
}

void MainWindow::caption_menus() {
    for (QMenu* m : {&menu1_, &menu2_})
        for (QAction* a : m->actions())
            if (const QVariant id = a->data(); id.isValid())
                a->setText(QString::fromUtf8(std::string(form.say(Text(id.toInt()))).c_str()));
}

void MainWindow::popup_menu(int menu, int x, int y) {
    const QPoint at = view_->mapToGlobal(QPoint(x, y));
    caption_menus();
    if (menu == 1) {
        form.PopupMenu1Popup();
        n4_->setChecked(form.N4Checked);
        n12_->setVisible(form.N12Visible);
        property_->setVisible(form.propertyVisible);
        menu1_.exec(at);
    } else {
        menu2_.exec(at);
    }
}

void MainWindow::name_window() {
    QApplication::setApplicationDisplayName(QString::fromUtf8(std::string(form.say(Text::AppTitle)).c_str()));
    setWindowTitle(QString::fromUtf8(std::string(form.say(Text::WindowTitle)).c_str()));
}

void MainWindow::show_submarine_dialog() {
    TForm8 dialog(form, this);
    dialog.exec();
}

void MainWindow::exit_process(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

void MainWindow::close_window() { close(); }

void MainWindow::tick() {
    if (!form.timerEnabled || inTick_) return;
    inTick_ = true;
    form.Timer1Timer();
    inTick_ = false;
    show_changes();
}

void MainWindow::hint(const char* text) {
    if (lastHint_ && *lastHint_ == text) return;
    lastHint_ = text;
    form.DisplayHint(text);
}

void MainWindow::after_event() {
    form.flush_messages();
    show_changes();
}

void MainWindow::show_changes() {
    const Rect r = form.take_changed_rect();
    if (r.right > r.left && r.bottom > r.top) view_->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void MainWindow::showEvent(QShowEvent*) {
    if (shownOnce_) return;
    shownOnce_ = true;
    // Start-up runs once the window has its size, from the event loop, so
    // that the boxes it may show have a window to sit on.
    QTimer::singleShot(0, this, [this] { start_up(); });
}

void MainWindow::start_up() {
    form.FormShow();
    // The scene's language is known now.
    name_window();
    after_event();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    form.FormClose();
    e->accept();
}

void MainWindow::leaveEvent(QEvent*) {
    // Out of the window the hint is unknown: coming back is a change.
    lastHint_.reset();
}

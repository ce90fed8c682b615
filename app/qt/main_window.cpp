#include "app/qt/main_window.h"

#include "app/dialog_place.h"
#include "app/qt/qt_image.h"
#include "app/qt/submarine_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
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

QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

Key to_key(int k) {
    switch (k) {
        case Qt::Key_F1: return Key::F1;
        case Qt::Key_F2: return Key::F2;
        case Qt::Key_F5: return Key::F5;
        case Qt::Key_F11: return Key::F11;
        case Qt::Key_Space: return Key::Space;
        case Qt::Key_Escape: return Key::Escape;
        case Qt::Key_Q: return Key::Q;
        default: return Key::Other;
    }
}

}  // namespace

SceneView::SceneView(MainWindow& window) : QWidget(&window), window_(window) {
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);  // moves arrive with and without a button held
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SceneView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const TForm1& form = window_.form;
    const QImage img = qt_image_view(form.canvas);
    const SceneFit& fit = form.fit;
    const QRect shown(fit.left, fit.top, fit.width, fit.height);
    if (!img.isNull() && !shown.isEmpty()) {
        if (fit.width == img.width() && fit.height == img.height()) {
            // 1:1: only what the update asked for is copied (the changed
            // rectangles after a tick).
            for (const QRect& r : e->region()) {
                const QRect want = r.intersected(shown);
                if (!want.isEmpty()) p.drawImage(want.topLeft(), img, want.translated(-shown.topLeft()));
            }
        } else {
            // Scaled: the canvas pixels under the update, one more around
            // for the smoothing, drawn where they show (larger), or the
            // averaged canvas (smaller).
            p.setRenderHint(QPainter::SmoothPixmapTransform, !fit.whole);
            p.setClipRect(e->rect());
            if (fit.width < img.width() && fit.height < img.height()) {
                // Smaller: each view pixel the mean of the canvas pixels it
                // covers, so that a thin line stays visible, made again only
                // when the canvas has changed.
                if (reduced_.size() != shown.size() || reducedId_ != form.canvas.id() ||
                    reducedGeneration_ != form.canvas.generation()) {
                    reduced_ = img.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    reducedId_ = form.canvas.id();
                    reducedGeneration_ = form.canvas.generation();
                }
                p.drawImage(shown.topLeft(), reduced_);
            } else {
                int cl = 0, ct = 0, cr = 0, cb = 0;
                fit.to_canvas(e->rect().left(), e->rect().top(), cl, ct);
                fit.to_canvas(e->rect().right() + 1, e->rect().bottom() + 1, cr, cb);
                const QRect source = QRect(QPoint(cl - 1, ct - 1), QPoint(cr + 1, cb + 1)).intersected(img.rect());
                if (!source.isEmpty()) {
                    const double sx = double(fit.width) / img.width(), sy = double(fit.height) / img.height();
                    const QRectF target(fit.left + source.left() * sx, fit.top + source.top() * sy, source.width() * sx,
                                        source.height() * sy);
                    p.drawImage(target, img, source);
                }
            }
        }
    }
    // The view's white around the shown canvas.
    const QRegion white = QRegion(rect()).subtracted(img.isNull() ? QRegion() : QRegion(shown));
    for (const QRect& r : white) p.fillRect(r, Qt::white);
}

void SceneView::resizeEvent(QResizeEvent*) {
    window_.form.ViewResize(width(), height());
    window_.after_event();
}

void SceneView::mousePressEvent(QMouseEvent* e) {
    // A double click arrives here as well, as a second button-down.
    if (auto b = to_button(e->button())) {
        const QPoint p = e->position().toPoint();
        window_.form.ViewMouseDown(*b, p.x(), p.y());
        window_.after_event();
    }
}

void SceneView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    window_.form.ViewMouseMove(p.x(), p.y());
    window_.after_event();
}

void SceneView::mouseReleaseEvent(QMouseEvent* e) {
    if (auto b = to_button(e->button())) {
        const QPoint p = e->position().toPoint();
        window_.form.ViewMouseUp(*b, p.x(), p.y());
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
    // Keys reach the window whatever part of it the pointer is over.
    setFocusPolicy(Qt::StrongFocus);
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
    // Every item of the window logic's menus, each action holding its
    // command; which show, their check marks and captions are set as a menu
    // opens (show_menu_state). A chosen item runs after the handler that
    // opened the menu has returned, as a posted menu command would.
    for (int which : {1, 2}) {
        QMenu& m = menu(which);
        for (const MenuItem& item : menu_items(which)) {
            if (item.separator) {
                m.addSeparator();
                continue;
            }
            QAction* a = m.addAction(QString());
            a->setData(int(item.command));
            a->setCheckable(item.checkable);
            const MenuCommand command = item.command;
            QObject::connect(
                a, &QAction::triggered, this,
                [this, command] {
                    form.run_menu_command(command);
                    after_event();
                },
                Qt::QueuedConnection);
        }
        // A highlighted item is a control without a hint: the hint handler
        // hears it, as it hears the pointer entering any control.
        QObject::connect(&m, &QMenu::hovered, this, [this](QAction*) { hint(""); });
    }
    show_menu_state();
}

void MainWindow::show_menu_state() {
    for (QMenu* m : {&menu1_, &menu2_})
        for (QAction* a : m->actions()) {
            const QVariant id = a->data();
            if (!id.isValid()) continue;
            const MenuItemState s = form.menu_item_state(MenuCommand(id.toInt()));
            a->setText(QString::fromUtf8(std::string(s.caption).c_str()));
            a->setVisible(s.shown);
            if (a->isCheckable()) a->setChecked(s.checked);
        }
}

void MainWindow::popup_menu(int menu, int x, int y) {
    int vx = 0, vy = 0;
    form.fit.to_view(x, y, vx, vy);
    const QPoint at = view_->mapToGlobal(QPoint(vx, vy));
    // Opening the general menu is when its items are shown or hidden.
    if (menu == 1) form.PopupMenu1Popup();
    show_menu_state();
    (menu == 1 ? menu1_ : menu2_).exec(at);
    // The keys come back to the window (with no window manager to give
    // the focus back, they would go nowhere).
    activateWindow();
    setFocus();
}

void MainWindow::name_window() {
    QApplication::setApplicationDisplayName(QString::fromUtf8(std::string(form.say(Text::AppTitle)).c_str()));
    // The window's own title came with start-up (set_title).
}

void MainWindow::show_submarine_dialog() {
    TForm8 dialog(form, this);
    // Beside the tank it controls, on the side with room, on this screen.
    const Rect tank = form.submarine_view_rect();
    if (tank.right > tank.left) {
        dialog.adjustSize();
        const QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
        const QPoint tl = view_->mapToGlobal(QPoint(tank.left, tank.top));
        const Rect anchor{tl.x(), tl.y(), tl.x() + tank.right - tank.left, tl.y() + tank.bottom - tank.top};
        const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect a = sc ? sc->availableGeometry() : geometry();
        const DialogPlace at =
            place_beside(anchor, size.width(), size.height(), Rect{a.left(), a.top(), a.right() + 1, a.bottom() + 1});
        dialog.move(at.x, at.y);
    }
    dialog.exec();
}

void MainWindow::exit_process(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

void MainWindow::close_window() { close(); }

void MainWindow::tick() {
    if (form.Tick()) show_changes();
}

void MainWindow::hint(const char* text) { form.ControlHint(text); }

void MainWindow::set_title(std::string_view title) {
    setWindowTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
}

void MainWindow::set_full_screen(bool on) {
    const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = sc ? sc->availableGeometry() : QRect(0, 0, 1024, 768);
    // Changing the frame hides the window; it comes back at once.
    if (on) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(area);
        show();
    } else {
        setWindowFlags(Qt::Window);
        const QSize size = area.size() * 3 / 4;
        setGeometry(QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                          size));
        showNormal();
    }
    activateWindow();
    setFocus();
}

void MainWindow::view_changed() { view_->update(); }

void MainWindow::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->isAutoRepeat() || !form.FormKeyDown(to_key(e->key()), ctrl)) {
        QWidget::keyPressEvent(e);
        return;
    }
    after_event();
}

void MainWindow::after_event() {
    form.flush_messages();
    show_changes();
}

void MainWindow::show_changes() {
    // The changed rectangles only: ten beakers far apart are ten small
    // copies, not one of the box around them.
    QRegion changed;
    for (const Rect& c : form.take_changed_rects()) {
        const Rect r = form.view_rect(c);
        if (r.right > r.left && r.bottom > r.top) changed += qrect(r);
    }
    if (!changed.isEmpty()) view_->update(changed);
}

void MainWindow::showEvent(QShowEvent*) {
    if (shownOnce_) return;
    shownOnce_ = true;
    setFocus();
    // Start-up runs once the window has its size, from the event loop, so
    // that the boxes it may show have a window to sit on.
    QTimer::singleShot(0, this, [this] { start_up(); });
}

void MainWindow::start_up() {
    form.StartUp();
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
    form.ControlHint(nullptr);
}

#pragma once
#include <QDialog>

#include "mechanics/submarine_dialog.h"

class QLabel;
class QSlider;
class QPushButton;
class QFrame;
class TForm1;

// Form8, "潜水艇属性设置": a fixed 322 x 193 dialog over the main window. It
// only forwards its events to SubmarineDialogLogic and shows its Image1.
class TForm8 : public QDialog {
public:
    TForm8(TForm1& form1, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    SubmarineDialogLogic logic;

    void FormActivate();
    void TrackBar1Change();
    void BitBtn1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void show_image1();
};

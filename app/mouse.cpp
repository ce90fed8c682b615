#include "app/tform1.h"

void TForm1::Image1MouseDown(MouseButton, int, int) {}
void TForm1::Image1MouseMove(int, int) {}
void TForm1::Image1MouseUp(MouseButton, int, int) {}

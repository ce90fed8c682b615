#include "app/tform1.h"

void TForm1::redraw() {}
void TForm1::Draw_Wang_Ge() {}

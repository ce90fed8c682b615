#include "app/tform1.h"

void TForm1::PopupMenu1Popup() {}
void TForm1::N4Click() {}
void TForm1::N12Click() {}
void TForm1::PopupMenu_propertyClick() {}
void TForm1::N8Click() {}
void TForm1::N1Click() {}
void TForm1::N2Click() {}

// Saving and restoring the table (filled in with the persistence work).
#include "tform1.h"

void TForm1::savefClick(QObject *) {}
void TForm1::openfClick(QObject *) { Panel2->setEnabled(false); }
void TForm1::save_numsClick(QObject *) {}
void TForm1::open_numsClick(QObject *) {}
void TForm1::save_picClick(QObject *) {}
void TForm1::reset_but_mycashClick(QObject *) {}
void TForm1::en_pass_buttonClick(QObject *) {}
void TForm1::de_pass_buttonClick(QObject *) {}

#include "document/form3.h"

void Form3::PICTEXT_MouseDown(Integer, Integer, Integer, Single, Single) {}
void Form3::PICTEXT_MouseMove(Integer, Integer, Integer, Single, Single) {}
void Form3::PICTEXT_MouseUp(Integer, Integer, Integer, Single, Single) {}

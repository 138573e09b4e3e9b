/*
 * Empty grip mouse handlers: a press, move or release here does nothing.
 */
#include "document/form3.h"

void Form3::Picture7_MouseDown(Integer, Integer, Integer, Single, Single) {}
void Form3::Picture7_MouseMove(Integer, Integer, Integer, Single, Single) {}
void Form3::Picture7_MouseUp(Integer, Integer, Integer, Single, Single) {}

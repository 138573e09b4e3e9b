/*
 * Defines the document window's constructor, which only hands the parent to QWidget.
 */
#include "document/form3.h"

// Members take their in-class initializers; boxes_ precedes renderer_, which it feeds.
Form3::Form3(QWidget* parent) : QWidget(parent) {}

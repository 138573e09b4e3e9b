/*
 * Builds a dialog with one flag picture and one radio button for each entry of kLanguages, plus an
 * accept button that unloads the dialog. On load, TraduceFormulario replaces the window's texts,
 * and the button whose index is Idioma / 1000 is checked. Clicking a button stores index × 1000
 * back in Idioma, so the checked choice and the global language offset map to each other in steps
 * of 1000.
 */
#include "shell/language_window.h"

#include "shell/localisation.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Each index is both the slot in Option1 and Flags and the language block: Español at 10 gives
// Idioma 10000, and indexes 7 to 9 have no entry.
const struct {
    int index;
    const char* text;
    const char* flag;
} kLanguages[] = {
    {0, "System", "flag_system"},     {1, "Catalá", "flag_catala"},         {2, "English", "flag_english"},
    {3, "François", "flag_francois"}, {4, "Deusth", "flag_deutsch"},        {5, "Italiano", "flag_italiano"},
    {6, "Portugueis", "flag_portugues"}, {10, "Español", "flag_espanol"},
};
}

selectidioma::selectidioma() : QDialog(nullptr), VbWindow(this)
{
    setObjectName(QStringLiteral("selectidioma"));
}

void selectidioma::CreateControls()
{
    setProperty("Tag", QStringLiteral("8"));
    setWindowTitle(QStringLiteral("Selección de idioma"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 14, 16, 14);
    g->setHorizontalSpacing(10);
    int row = 0;
    for (const auto& l : kLanguages) {
        auto* flag = new QLabel(this);
        flag->setObjectName(QStringLiteral("Flag%1").arg(l.index));
        flag->setPixmap(LoadResPicture(QString::fromLatin1(l.flag)));
        auto* option = new QRadioButton(QString::fromUtf8(l.text), this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(l.index));
        const int index = l.index;
        // The index is copied into a local first, so each lambda keeps its own number rather than
        // a reference to the loop variable.
        connect(option, &QRadioButton::clicked, this, [this, index] { Option1_Click(index); });
        g->addWidget(flag, row, 0);
        g->addWidget(option, row, 1);
        // Option1 and Flags hold 11 slots, so every index in kLanguages must stay below 11.
        Option1[static_cast<size_t>(index)] = option;
        Flags[static_cast<size_t>(index)] = flag;
        ++row;
    }
    Command1 = new QPushButton(QStringLiteral("&Aceptar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setProperty("Tag", QStringLiteral("1"));
    Command1->setDefault(true);
    // The language is already stored by the radio buttons' clicks, so accepting only closes the
    // window.
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Unload(); });
    g->addWidget(Command1, row, 0, 1, 2, Qt::AlignRight);
}

void selectidioma::Form_Load()
{
    TraduceFormulario(this);
    // The offset is in thousands: 2000 gives index 2 and checks English. A value with no filled
    // slot, such as 7000, checks nothing, and integer division maps 2500 to 2 as well.
    const int index = Idioma / 1000;
    if (index >= 0 && index < static_cast<int>(Option1.size()) && Option1[static_cast<size_t>(index)])
        Option1[static_cast<size_t>(index)]->setChecked(true);
}

void selectidioma::Option1_Click(int index)
{
    // For example, index 3 stores 3000, so Texto(id) then reads table entry 3000 + id.
    Idioma = static_cast<Integer>(index * 1000);
}

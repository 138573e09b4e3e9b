#pragma once
// Document windows holding a few fields, made the active document, for the canvas
// editing tests; a selection set directly; and what a test reads of the selection
// on the canvas.

#include "document/document_window_fixture.h"
#include "tools/transformation_panel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <initializer_list>

#include <vector>

namespace canvastest {

using doctest::NumberField;
using doctest::LabelField;
using doctest::Stored;

// Fields 1 and 2 are numbers, 3 a label; all at 100 % zoom on the round page,
// whose origin lies at (245, 102) canvas millimetres.
inline std::vector<StoredField> ThreeFields()
{
    return {StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30)),
            doctest::Stored(doctest::NumberField(8, 60, 80)),
            doctest::Stored(doctest::LabelField(QStringLiteral("Hola"), 100, 50))};
}

class CanvasTest : public doctest::DocumentWindowTest {
protected:
    void TearDown() override
    {
        SetActiveDocumentProvider(nullptr);
        Active() = nullptr;
        DropInstance<Form2>();
        DocumentWindowTest::TearDown();
    }

    Form3& OpenThree()
    {
        const QString path = WriteDocument(QStringLiteral("doc.dv0"), doctest::RoundPreferences(), ThreeFields());
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        return w;
    }

    static void MakeActive(Form3& w)
    {
        Active() = &w;
        SetActiveDocumentProvider([] { return Active(); });
    }

    // The selection as the canvas keeps it: each entry with its box's rectangle.
    static void Select(Form3& w, std::initializer_list<Integer> fields)
    {
        w.Sel.assign(1, Seleccion{});
        for (Integer i : fields) {
            const FieldBox& box = (*w.PICTEXT)[i];
            w.Sel.push_back(Seleccion{i, box.Left(), box.Top(), box.Width(), box.Height()});
        }
        w.seleccionado = fields.size() ? *fields.begin() : kNingunoSeleccionado;
        w.SELECCIONADOS = fields.size() > 0;
    }

    // A window with the given fields, active in the main window's place.
    Form3& Open(const std::vector<StoredField>& fields, const Preferencias& pref = doctest::RoundPreferences())
    {
        const QString path = WriteDocument(QStringLiteral("doc%1.dv0").arg(++opened_), pref, fields);
        // Without a table file the document keeps its own masks (a table would set
        // them from its counts when the document opens).
        QFile::remove(QString(path).replace(QStringLiteral(".dv0"), QStringLiteral(".tv0")));
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        Active() = &w;
        SetActiveDocumentProvider([] { return Active(); });
        return w;
    }

    // n number fields 1..n at (20 i, 30), each with its own colours.
    Form3& OpenNumbered(int n)
    {
        std::vector<StoredField> fields(1);
        for (int i = 1; i <= n; ++i)
            fields.push_back(Stored(NumberField(static_cast<Integer>(i), 20.0 * i, 30), Colour(i, 1), Colour(i, 2)));
        return Open(fields);
    }
    static Long Colour(int field, int which) { return 0x010101 * (field * 16 + which); }

    static std::vector<Integer> Selected(const Form3& w)
    {
        std::vector<Integer> out;
        for (Integer i = 1; i <= w.SelNum(); ++i)
            out.push_back(w.Sel.at(static_cast<size_t>(i)).indice);
        return out;
    }
    static int LoadedOutlines(const Form3& w) { return w.Shape8->UBound(); }
    static bool GripsShown(const Form3& w)
    {
        for (const CanvasShape* g : w.Picture7)
            if (!g->Visible)
                return false;
        return true;
    }
    // The rectangle grips 0 and 3 enclose.
    static RectMm GripFrame(const Form3& w)
    {
        const CanvasShape& g0 = *w.Picture7.at(0);
        const CanvasShape& g3 = *w.Picture7.at(3);
        return {g0.Left + g0.Width, g0.Top + g0.Height, g3.Left - (g0.Left + g0.Width), g3.Top - (g0.Top + g0.Height)};
    }
    static QStringList Tags(const Form3& w)
    {
        QStringList out;
        for (int i = 1; i <= w.PICTEXT->UBound(); ++i)
            out << (*w.PICTEXT)[i].Tag;
        return out;
    }
    std::vector<QString> Messages() const
    {
        std::vector<QString> out;
        for (const auto& m : testsupport::Services().messages->shown)
            out.push_back(m.text);
        return out;
    }

private:
    static Form3*& Active()
    {
        static Form3* active = nullptr;
        return active;
    }
    int opened_ = 0;
};

} // namespace canvastest

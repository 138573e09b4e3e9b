#pragma once
// A document window with three fields, a selection set directly and the window
// made the active document.

#include "document/document_window_fixture.h"
#include "tools/transformation_panel.h"

#include <initializer_list>

namespace canvastest {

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
        doctest::DocumentWindowTest::TearDown();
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

private:
    static Form3*& Active()
    {
        static Form3* active = nullptr;
        return active;
    }
};

} // namespace canvastest

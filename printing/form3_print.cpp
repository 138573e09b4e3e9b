// Form3: print preparation, the print job, the preview and its pages. The job and the
// preview read the window through the printable document made here.

#include "printing/form3_print.h"

#include "document/form3.h"
#include "printing/preview_page.h"
#include "printing/preview_window.h"
#include "printing/print_job.h"
#include "printing/print_preparation.h"
#include "shell/localisation.h"
#include "shell/state.h"

#include <QPointer>
#include <QScrollBar>

namespace {

// The zoom steps about the page canvas's centre (the canvas is 700 x 500 mm).
constexpr Single kCanvasCentreX = 350;
constexpr Single kCanvasCentreY = 250;

// A child of the window made for the purpose: it goes when the window unloads (its
// controls go) and when the window is destroyed.
QObject* LifetimeOf(Form3& form)
{
    static const QString name = QStringLiteral("DocumentoImprimible");
    if (QObject* o = form.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return o;
    auto* o = new QObject(&form);
    o->setObjectName(name);
    return o;
}

class Form3Printable : public PrintableDocument {
public:
    explicit Form3Printable(Form3& form) : form_(&form) { TakeFields(); }

    const Preferencias& Pref() const override { return form_ ? form_->Pref : none_.Pref; }
    const std::vector<Campo>& Campos() const override { return campos_; }
    platform::ColorRef BoxBackColor(Integer i) const override
    {
        return form_ && form_->PICTEXT && form_->PICTEXT->Loaded(i) ? (*form_->PICTEXT)[i].BackColor()
                                                                    : platform::kWhite;
    }
    const Tabla& Tbl() const override { return form_ ? form_->Tbl : none_.Tbl; }
    const std::vector<Imagen>& Imagenes() const override { return form_ ? form_->Imagenes : none_.Imagenes; }
    QString Caption() const override { return form_ ? form_->Caption() : QString(); }
    // An untitled document has no files yet; a saved one is captioned with their path.
    QString FilePath() const override
    {
        const QString caption = Caption();
        return caption.isEmpty() || caption.left(5) == Texto(142) ? QString() : caption;
    }
    PrintViewState LayOutAt100() override
    {
        Form3& f = Window();
        const PrintViewState state{f.Zoom, f.HScroll1 ? f.HScroll1->value() : 0, f.VScroll1 ? f.VScroll1->value() : 0};
        f.Zoom = static_cast<Integer>(100 - PasoZoom);
        f.AplicaZoom(kCanvasCentreX, kCanvasCentreY, 1);
        // The records now hold the pixel quantities of the view at 100 %.
        TakeFields();
        return state;
    }
    void RestoreView(const PrintViewState& state) override
    {
        Form3& f = Window();
        f.Zoom = static_cast<Integer>(state.zoom - PasoZoom);
        f.AplicaZoom(kCanvasCentreX, kCanvasCentreY, 1);
        if (f.HScroll1)
            f.HScroll1->setValue(state.hscroll);
        if (f.VScroll1)
            f.VScroll1->setValue(state.vscroll);
    }
    void Refresh() override
    {
        if (form_)
            form_->repaint();
    }
    Long& PAGIN() override { return form_ ? form_->PAGIN : none_.PAGIN; }
    QObject* Lifetime() override { return lifetime_; }

private:
    Form3& Window() const
    {
        if (!form_ || !form_->IsLoaded())
            rt::Raise(rt::ErrInvalidProcedureCall);
        return *form_;
    }
    // The fields of the boxes 1..n: the records of a dense box list, never more.
    void TakeFields()
    {
        campos_.assign(1, Campo{});
        if (!form_ || !form_->PICTEXT)
            return;
        const int n = form_->PICTEXT->UBound();
        for (int i = 1; i <= n && size_t(i) < form_->Campos.size(); ++i)
            campos_.push_back(form_->Campos[size_t(i)]);
        campos_.resize(size_t(std::max(n, 0)) + 1);
    }
    QPointer<Form3> form_;
    QPointer<QObject> lifetime_ = form_ ? LifetimeOf(*form_) : nullptr;
    std::vector<Campo> campos_;
    // What a window that went away reads as: no table, nothing to print.
    struct None {
        Preferencias Pref;
        Tabla Tbl;
        std::vector<Imagen> Imagenes = std::vector<Imagen>(1);
        Long PAGIN = 0;
    };
    mutable None none_;
};

} // namespace

std::shared_ptr<PrintableDocument> DocumentoImprimible(Form3& form)
{
    return std::make_shared<Form3Printable>(form);
}

void Form3::PreparaImpresion()
{
    ImpresionPreparada = ::PreparaImpresion(Form3Printable(*this));
}

void Form3::imprime_documento()
{
    Form3Printable doc(*this);
    ::imprime_documento(doc);
}

void Form3::vista_previa()
{
    ::vista_previa(DocumentoImprimible(*this));
}

void Form3::VistaPreviaPagina(Long page, double zoom)
{
    // Only this document's own preview draws its pages.
    previo* window = PeekInstance<previo>();
    if (window && window->IsLoaded() && window->Documento() && IsLoaded()
        && window->Documento()->Lifetime() == LifetimeOf(*this))
        ::VistaPreviaPagina(*window->Documento(), page, zoom);
}

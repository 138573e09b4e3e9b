#pragma once
// A document for the printing tests: records set directly, the view hooks counted,
// and a print job that draws every page on a picture of its own and records the calls.

#include "platform/painter_device_context.h"
#include "platform/printer_service.h"
#include "printing/print_document.h"
#include "printing/print_job.h"
#include "support/recording_device_context.h"

#include <QObject>

#include <memory>
#include <vector>

namespace printtest {

class TestDocument : public PrintableDocument {
public:
    Preferencias pref;
    std::vector<Campo> campos = std::vector<Campo>(1);
    std::vector<platform::ColorRef> fondos = std::vector<platform::ColorRef>(1, platform::kWhite);
    Tabla tabla;
    std::vector<Imagen> imagenes = std::vector<Imagen>(1);
    QString caption = QStringLiteral("Prueba");
    QString path;
    Long pagin = 0;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();

    int layOuts = 0;
    int restores = 0;
    PrintViewState restored;

    const Preferencias& Pref() const override { return pref; }
    const std::vector<Campo>& Campos() const override { return campos; }
    platform::ColorRef BoxBackColor(Integer i) const override { return fondos.at(size_t(i)); }
    const Tabla& Tbl() const override { return tabla; }
    const std::vector<Imagen>& Imagenes() const override { return imagenes; }
    QString Caption() const override { return caption; }
    QString FilePath() const override { return path; }
    PrintViewState LayOutAt100() override
    {
        ++layOuts;
        return {75, 12, 34};
    }
    void RestoreView(const PrintViewState& state) override
    {
        ++restores;
        restored = state;
    }
    Long& PAGIN() override { return pagin; }
    QObject* Lifetime() override { return owner.get(); }

    // Adds a field and its box colour; returns its index.
    Integer Add(const Campo& c, platform::ColorRef fondo = platform::kWhite)
    {
        campos.push_back(c);
        fondos.push_back(fondo);
        return Integer(campos.size() - 1);
    }
};

// An A4 sheet with a 200 x 280 mm work block (Dh + 1 areas across, dV + 1 down), clone zones of 100 x 100 mm
// from its corner, numbered ascending in the normal page order.
Preferencias Sheet(Integer Dh = 0, Integer dV = 0, Integer clonesh = 0, Integer clonesv = 0);

// A sheet of two areas across, each of 2 x 2 clones, on a page of w x h mm: each clone
// carries a number, its series, fraction and key, one word each. 8 rows: one sheet.
TestDocument TwoAreasOfFourClones(double w, double h, bool landscape);

// A field of a kind at (x, y) mm with a 96-dpi font of 16 pixels.
Campo Field(Integer tipo, Integer numcampo, double x, double y, const QString& antes = QString(),
            const QString& despues = QString());

// A generated table of n rows: share number r, series 100 + r, fraction r, key "K<r>".
Tabla Rows(Long n, Long base = 1);

// Runs a program to its end (at most a minute) and gives what it wrote.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr);

// A word of a PDF page and where it begins, in millimetres from the page's corner.
struct PlacedWord {
    double x = 0;
    double y = 0;
    QString text;
};

struct PdfPage {
    double width = 0; // mm
    double height = 0;
    std::vector<PlacedWord> words;
};

// A page of a PDF (the first is 1) as pdftotext places its words.
PdfPage PdfPageAt(const QString& pdf, int page = 1);

// Records the interface poll switched on and off while it lives.
class PollRecorder {
public:
    PollRecorder() : saved_(InterfacePollSwitch())
    {
        InterfacePollSwitch() = [this](bool on) { calls.push_back(on); };
    }
    ~PollRecorder() { InterfacePollSwitch() = saved_; }
    PollRecorder(const PollRecorder&) = delete;
    PollRecorder& operator=(const PollRecorder&) = delete;

    std::vector<bool> calls;

private:
    std::function<void(bool)> saved_;
};

// A page of a job on a picture: its device answers a given resolution and margin.
class OffsetImageDevice : public platform::ImageDeviceContext {
public:
    OffsetImageDevice(QSize size, int dpi, QPoint offset)
        : ImageDeviceContext(size, dpi, dpi), offset_(offset) {}

protected:
    QPoint PhysicalOffset() override { return offset_; }

private:
    QPoint offset_;
};

// What a recorded job did: the request, and per page the calls made on its device.
struct JobRecord {
    platform::PrintJobRequest request;
    std::vector<std::vector<testsupport::RecordingDeviceContext::Call>> pages;
    bool ended = false;
    std::function<void()> onNewPage; // runs at every new page
};

// Installs a job factory that records into `record` (at dpi, with that margin);
// the real printers come back when the returned guard goes.
std::shared_ptr<void> RecordJobs(JobRecord& record, int dpi = 254, QPoint offset = {});

// The texts drawn in a list of calls, with their positions, in call order.
struct Drawn {
    int x = 0;
    int y = 0;
    QString text;
    bool operator==(const Drawn&) const = default;
};
std::vector<Drawn> TextsOf(const std::vector<testsupport::RecordingDeviceContext::Call>& calls);
// The texts sorted top to bottom, left to right, joined by blanks with rows split by " / ".
QString Grid(std::vector<Drawn> texts);

} // namespace printtest

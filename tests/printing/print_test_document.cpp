/*
 * Helpers for the printing tests that run an external tool, read a PDF page's size and word
 * positions from pdftotext's bbox XML, and build sheets, fields, documents and row tables with
 * fixed values. RecordJobs installs a print-job factory whose jobs copy each page's recorded
 * device calls into a JobRecord. TextsOf and Grid then reduce those calls to the drawn texts and
 * to one string laid out row by row.
 */
#include "print_test_document.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace printtest {

QString RunTool(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Output is merged stderr and stdout. After 60 s the process is killed, and the exit code
    // becomes -1 because the exit was not normal.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

PdfPage PdfPageAt(const QString& pdf, int page)
{
    // A point is 1/72 inch, so a width of 595.28 points gives about 210 mm.
    constexpr double kMmPerPoint = 25.4 / 72;
    const QString number = QString::number(page);
    const QString xml = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), number,
                                                              QStringLiteral("-l"), number, pdf, QStringLiteral("-")});
    PdfPage out;
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">")).match(xml);
    // Without a page tag, width and height keep whatever PdfPage starts with.
    if (size.hasMatch()) {
        out.width = size.captured(1).toDouble() * kMmPerPoint;
        out.height = size.captured(2).toDouble() * kMmPerPoint;
    }
    // Only xMin and yMin are kept. The word text is taken as it stands in the XML, with no entity
    // decoding.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.words.push_back({m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint, m.captured(3)});
    }
    return out;
}

Preferencias Sheet(Integer Dh, Integer dV, Integer clonesh, Integer clonesv)
{
    Preferencias p;
    p.anchopapel = 210;
    p.altopapel = 297;
    p.H = 200;
    p.V = 280;
    p.sangriaizq = 3; // four different indents: right 7, bottom 11
    p.sangriasup = 6;
    p.Dh = Dh;
    p.dV = dV;
    p.clonesh = clonesh;
    p.clonesv = clonesv;
    p.x2h = p.y2h = p.x2v = p.y2v = 100;
    p.ascendente = p.paginanormal = true;
    return p;
}

Campo Field(Integer tipo, Integer numcampo, double x, double y, const QString& antes, const QString& despues)
{
    Campo c;
    c.tipo = tipo;
    c.numcampo = numcampo;
    c.x = x;
    c.y = y;
    c.anterior = antes;
    c.posterior = despues;
    c.fuente = QStringLiteral("Arial");
    c.altopx = -16;
    c.anchotexto = 40;
    return c;
}

TestDocument TwoAreasOfFourClones(double w, double h, bool landscape)
{
    TestDocument doc;
    doc.pref = Sheet(1, 0, 1, 1);
    doc.pref.anchopapel = w;
    doc.pref.altopapel = h;
    doc.pref.orient = landscape;
    doc.pref.sangriaizq = doc.pref.sangriasup = 5;
    // Leaves a 5 mm indent on each side, and the second area starts halfway across: w = 210 gives
    // H = 200 and x2 = 100.
    doc.pref.H = w - 10;
    doc.pref.V = h - 10;
    doc.pref.x2h = doc.pref.x2v = doc.pref.H / 2;
    doc.pref.y2h = doc.pref.y2v = doc.pref.V;
    doc.Add(Field(CampoNumero, 1, 7, 7, QStringLiteral("N")));
    doc.Add(Field(CampoSerie, 1, 7, 12, QStringLiteral("S")));
    doc.Add(Field(CampoFraccion, 1, 7, 17, QStringLiteral("F")));
    doc.Add(Field(CampoClave, 1, 7, 22));
    doc.tabla = Rows(8);
    return doc;
}

Tabla Rows(Long n, Long base)
{
    Tabla t;
    t.base = base;
    t.filas = n;
    t.desde = 1;
    t.hasta = 5;
    t.fracserie = 10;
    // Index 0 stays empty so that rows are numbered from 1; row r holds r, "K" followed by r, 100
    // + r, and r.
    t.fila.resize(size_t(n) + 1);
    for (Long r = 1; r <= n; ++r)
        t.fila[size_t(r)] = {r, QStringLiteral("K%1").arg(r), 100 + r, r};
    return t;
}

namespace {

class RecordedJob : public platform::PrintJob {
public:
    // The first page is opened at construction, so a job that never calls NewPage still records
    // one page.
    RecordedJob(JobRecord& record, int dpi, QPoint offset)
        : record_(record), device_(QSize(2480, 3508), dpi, offset), recorder_(device_)
    {
        record_.pages.emplace_back();
    }
    // Flushing here keeps calls drawn after the last NewPage even when End is never called. After
    // End the flush adds nothing, because calls were already cleared.
    ~RecordedJob() override { Flush(); }
    platform::DeviceContext& dc() override { return recorder_; }
    bool NewPage() override
    {
        Flush();
        record_.pages.emplace_back();
        if (record_.onNewPage)
            record_.onNewPage();
        return true;
    }
    bool End() override
    {
        Flush();
        record_.ended = true;
        return true;
    }

private:
    void Flush()
    {
        auto& page = record_.pages.back();
        page.insert(page.end(), recorder_.calls.begin(), recorder_.calls.end());
        recorder_.calls.clear();
    }
    JobRecord& record_;
    OffsetImageDevice device_;
    testsupport::RecordingDeviceContext recorder_;
};

} // namespace

std::shared_ptr<void> RecordJobs(JobRecord& record, int dpi, QPoint offset)
{
    // The factory holds record by reference, so record must outlive every job the factory creates.
    platform::InstallPrintJobFactory([&record, dpi, offset](const platform::PrintJobRequest& request) {
        record.request = request;
        return std::make_unique<RecordedJob>(record, dpi, offset);
    });
    // A null pointer with a deleter still runs the deleter, so dropping the last copy of the
    // handle uninstalls the factory.
    return std::shared_ptr<void>(nullptr, [](void*) { platform::InstallPrintJobFactory({}); });
}

std::vector<Drawn> TextsOf(const std::vector<testsupport::RecordingDeviceContext::Call>& calls)
{
    std::vector<Drawn> out;
    for (const auto& c : calls)
        if (c.name == QLatin1String("TextOut"))
            out.push_back({int(c.args[0]), int(c.args[1]), c.text});
    return out;
}

QString Grid(std::vector<Drawn> texts)
{
    // Texts are sorted by y, then x. Rows are joined with " / " and texts in one row with a space:
    // (10,5,"b"), (0,5,"a"), (0,9,"c") give "a b / c".
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Drawn& a, const Drawn& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    QString out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += texts[i].y != texts[i - 1].y ? QStringLiteral(" / ") : QStringLiteral(" ");
        out += texts[i].text;
    }
    return out;
}

} // namespace printtest

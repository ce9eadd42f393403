/*
 * Lets the user choose a printer and prints by drawing pages into a PDF in memory. DoModal settles
 * the Printer that GetPrinter hands out and a CDC is built with. The CDC then expects StartDoc, a
 * StartPage, TextOut and EndPage round for each page, and EndDoc, which writes the PDF to a file
 * or sends it to the queue's job. The state is document_ and its inPage: steps out of order fail
 * without changing anything, and EndDoc or AbortDoc makes the CDC ready for another document.
 */
#include "platform/mfc/CPrinterDC.h"

#include "platform/dialog/QtApplication.h"
#include "platform/dialog/WidgetText.h"
#include "platform/dialog/WindowHandles.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CDialog.h"
#include "platform/printers/CupsQueue.h"
#include "platform/printers/PrintDialogHook.h"
#include "platform/printers/PrinterList.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <fstream>

namespace {

// An inch is 2540 hundredths of a millimetre. At 600 dots per inch a width of 21000 would give
// 4960, the fraction dropped. The product is taken in long long so that it cannot overflow an int.
int dots(int hundredthsOfMm) {
    return static_cast<int>(static_cast<long long>(hundredthsOfMm) * PRINT_DPI / 2540);
}

QFont printerFont(const CString& family, int points) {
    QFont font(widgetText(family.str()));
    font.setStyleHint(QFont::SansSerif);
    // A point is 1/72 inch, so 12 points at 600 dots per inch would be 100 pixels. A size in
    // pixels keeps the font independent of the screen's resolution, so GetLineHeight measures what
    // the page will show.
    font.setPixelSize(points * PRINT_DPI / 72);
    return font;
}

bool writeFile(const std::string& path, const QByteArray& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    // Flushed here so that a failed write shows in the result; a file that did not open fails here
    // too.
    return static_cast<bool>(out.flush());
}

// The print dialog's texts from the current resources, English for those
// they lack.
PrintDialogTexts textsOfResources() {
    PrintDialogTexts texts;
    auto take = [](UINT id, std::string& text) {
        CString loaded;
        if (loaded.LoadString(id))
            text = loaded.str();
    };
    take(AFX_IDS_PRINT_CAPTION, texts.printCaption);
    take(AFX_IDS_PRINT_SETUP_CAPTION, texts.setupCaption);
    take(AFX_IDS_PRINT_QUESTION, texts.printQuestion);
    take(AFX_IDS_PRINT_SETUP_QUESTION, texts.setupQuestion);
    take(AFX_IDS_PRINTER_LABEL, texts.printerLabel);
    return texts;
}

} // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD, CWnd* parent)
    : setupOnly_(printSetupOnly), owner_(parent ? parent->GetSafeHwnd() : nullptr) {}

int ChoosePrinter(HWND owner, const std::vector<std::string>& names) {
    QtApplication::ensure();
    QStringList items;
    for (const std::string& name : names)
        items << QString::fromStdString(name);
    bool ok = false;
    const PrintDialogTexts& texts = PrintDialogHook::texts();
    QString chosen =
        QInputDialog::getItem(WindowHandles::widget(owner), widgetText(texts.printCaption),
                              widgetText(texts.printerLabel), items, 0, false, &ok);
    // Where two names are equal, the first one's index is returned whichever was picked.
    return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

INT_PTR CPrintDialog::DoModal() {
    // Cleared first, so a cancelled second run does not leave the earlier choice standing.
    chosen_ = false;
    // Must come before ChoosePrinter, which reads its caption and label back from the hook.
    PrintDialogHook::setTexts(textsOfResources());
    const std::vector<std::string> names = printerNames();
    // With several printers, picking one is the confirmation; a single one is put to the user as a
    // question. With none, the result is IDCANCEL without asking, as it is when findPrinter fails
    // for the name.
    if (names.size() > 1) {
        const int at = ChoosePrinter(owner_, names);
        chosen_ = at >= 0 && findPrinter(names[static_cast<std::size_t>(at)], printer_);
    } else {
        chosen_ = !names.empty() && findPrinter(names.front(), printer_) &&
                  PrintDialogHook::current().confirm(owner_, printer_.name.c_str(), setupOnly_);
    }
    return chosen_ ? IDOK : IDCANCEL;
}

bool CPrintDialog::GetPrinter(Printer& out) const {
    if (chosen_)
        out = printer_;
    return chosen_;
}

// One document: its pages drawn into a PDF in memory, and its job.
struct CDC::Document {
    // The order matters: members are destroyed last to first, so the painter goes before the
    // writer it draws on, the writer before its buffer, and the buffer before the bytes it fills.
    QByteArray pdf;
    QBuffer buffer{&pdf};
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CupsQueue> queue;
    std::string title;
    bool inPage = false;
};

CDC::CDC(Printer printer) : printer_(std::move(printer)) {
    QtApplication::ensure();
}

// A document still open is given up, not printed, and its job is cancelled.
CDC::~CDC() {
    if (document_)
        AbortDoc();
}

int CDC::GetDeviceCaps(int index) const {
    const PaperGeometry& paper = printer_.paper;
    switch (index) {
    case PHYSICALWIDTH:
        return dots(paper.width);
    case PHYSICALHEIGHT:
        return dots(paper.length);
    case PHYSICALOFFSETX:
        return dots(paper.left);
    case PHYSICALOFFSETY:
        return dots(paper.top);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return PRINT_DPI;
    case HORZSIZE:
        // Whole millimetres: a width of 21590 gives 215.
        return paper.width / 100;
    case VERTSIZE:
        return paper.length / 100;
    default:
        return 0;
    }
}

void CDC::SelectFont(const CString& family, int points) {
    family_ = family;
    points_ = points;
    // A painter exists only from the first page on; until then StartPage picks up the stored
    // family and size.
    if (document_ && document_->painter)
        document_->painter->setFont(printerFont(family_, points_));
}

int CDC::GetLineHeight() const {
    return QFontMetrics(printerFont(family_, points_)).lineSpacing();
}

void CDC::SetAbortProc(std::function<bool()> keepPrinting) {
    keepPrinting_ = std::move(keepPrinting);
}

int CDC::StartDoc(const CString& name) {
    if (document_)
        return SP_ERROR;
    // Built aside and moved into document_ at the end, so a job that cannot be created leaves the
    // CDC without a document and StartDoc can be tried again.
    auto document = std::make_unique<Document>();
    document->title = name.str();
    if (!printer_.toFile) {
        document->queue = std::make_unique<CupsQueue>(printer_.name);
        if (!document->queue->createJob(document->title))
            return SP_ERROR;
    }
    document->buffer.open(QIODevice::WriteOnly);
    document->writer = std::make_unique<QPdfWriter>(&document->buffer);
    document->writer->setResolution(PRINT_DPI);
    document->writer->setTitle(widgetText(name.str()));
    document->writer->setCreator("Zentrivo");
    const QSizeF size(printer_.paper.width / 100.0, printer_.paper.length / 100.0);
    document->writer->setPageSize(QPageSize(size, QPageSize::Millimeter));
    // With no margins, the origin is the corner of the sheet, not of the printable area; TextOut
    // does not add PHYSICALOFFSETX or PHYSICALOFFSETY.
    document->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    document_ = std::move(document);
    return 1;
}

int CDC::StartPage() {
    if (!document_ || document_->inPage)
        return SP_ERROR;
    // Beginning to paint opens the PDF's first page by itself, so newPage is called from the
    // second page on; calling it for the first would leave a blank sheet in front.
    if (!document_->painter) {
        document_->painter = std::make_unique<QPainter>();
        if (!document_->painter->begin(document_->writer.get()))
            return SP_ERROR;
        document_->painter->setFont(printerFont(family_, points_));
    } else if (!document_->writer->newPage()) {
        return SP_ERROR;
    }
    document_->inPage = true;
    return 1;
}

bool CDC::TextOut(int x, int y, const CString& text) {
    if (!document_ || !document_->inPage)
        return false;
    QPainter& painter = *document_->painter;
    // drawText places the baseline, while y is the top of the line: with y 100 and an ascent of 80
    // the baseline lies at 180.
    painter.drawText(x, y + QFontMetrics(painter.font()).ascent(), widgetText(text.str()));
    return true;
}

int CDC::EndPage() {
    if (!document_ || !document_->inPage)
        return SP_ERROR;
    document_->inPage = false;
    // Asked after each page. A false answer drops the whole document, earlier pages included, and
    // AbortDoc frees document_, so it must not be touched afterwards.
    if (keepPrinting_ && !keepPrinting_()) {
        AbortDoc();
        return SP_APPABORT;
    }
    return 1;
}

int CDC::EndDoc() {
    if (!document_ || document_->inPage)
        return SP_ERROR;
    // The PDF is complete only once the painter has ended, so painter, writer and buffer are
    // finished in this order before the bytes are read. A document without pages has no painter.
    if (document_->painter)
        document_->painter->end();
    document_->writer.reset();
    document_->buffer.close();
    const QByteArray& pdf = document_->pdf;
    const bool sent = printer_.toFile
                          ? writeFile(printer_.path, pdf)
                          : document_->queue->sendDocument(document_->title, pdf.toStdString());
    // Otherwise the job made in StartDoc would stay in the queue without its document.
    if (!sent && document_->queue)
        document_->queue->cancelJob();
    // Comes after the sending because pdf refers to bytes inside the document.
    document_.reset();
    return sent ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    if (!document_)
        return SP_ERROR;
    // Ended while the writer still exists. For a print to file nothing needs removing, since only
    // EndDoc writes the file.
    if (document_->painter && document_->painter->isActive())
        document_->painter->end();
    if (document_->queue)
        document_->queue->cancelJob();
    document_.reset();
    return 1;
}

#include "platform/ui/Printers.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cstdlib>

#include "platform/ui/FormsInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

// The printer runs at the screen's resolution: fonts are sized in pixels at
// that resolution all through the layer, so text measured for the page
// comes out at its point size on paper. Text and lines stay vectors, so
// nothing is lost in sharpness.
struct TPrinter::TImpl {
    std::unique_ptr<QPainter> Painter;
    bool OwnFile = false;  // the output file was set by this object

    static QPrinter& Device() {
        ui_internal::EnsureToolkit();
        return forms_internal::SharedPrinter();
    }
    static QRect PrintableArea() {
        QPrinter& q = Device();
        if (!q.paintingActive()) q.setResolution(ScreenPixelsPerInch);
        return q.pageLayout().paintRectPixels(q.resolution());
    }
};

TPrinter::TPrinter() : FImpl(std::make_unique<TImpl>()) {
    if (const char* file = std::getenv(PrintFileVariable); file && *file) FOutputFileName = file;
}

TPrinter::~TPrinter() {
    if (GetPrinting()) Abort();
}

bool TPrinter::GetPrinting() const { return FImpl->Painter != nullptr; }

void TPrinter::BeginDoc() {
    if (GetPrinting()) throw EPrinter(SPrinting);
    QPrinter& q = TImpl::Device();
    if (!FOutputFileName.empty()) {
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(ui_internal::ToQ(FOutputFileName));
        FImpl->OwnFile = true;
    } else if (FImpl->OwnFile) {
        // Back to the printer the dialog chose.
        q.setOutputFileName(QString());
        FImpl->OwnFile = false;
    }
    q.setDocName(ui_internal::ToQ(FTitle));
    q.setResolution(ScreenPixelsPerInch);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&q)) {
        const QString file = q.outputFileName();
        const std::string where = file.isEmpty() ? std::string() : ": " + ui_internal::FromQ(file);
        throw EPrinter(SInvalidPrinter + where);
    }
    FImpl->Painter = std::move(painter);
    ui_internal::BindCanvas(FCanvas, FImpl->Painter.get());
    FPageNumber = 1;
    FAborted = false;
}

void TPrinter::EndDoc() {
    if (!GetPrinting()) throw EPrinter(SNotPrinting);
    ui_internal::UnbindCanvas(FCanvas);
    std::unique_ptr<QPainter> painter = std::move(FImpl->Painter);
    if (!painter->end()) throw EPrinter("The document could not be printed");
}

void TPrinter::NewPage() {
    if (!GetPrinting()) throw EPrinter(SNotPrinting);
    if (!TImpl::Device().newPage()) throw EPrinter("The printer did not start a new page");
    ++FPageNumber;
}

void TPrinter::Abort() {
    if (!GetPrinting()) throw EPrinter(SNotPrinting);
    ui_internal::UnbindCanvas(FCanvas);
    TImpl::Device().abort();
    std::unique_ptr<QPainter> painter = std::move(FImpl->Painter);
    if (painter->isActive()) painter->end();
    FAborted = true;
}

int TPrinter::GetPageWidth() const { return TImpl::PrintableArea().width(); }

int TPrinter::GetPageHeight() const { return TImpl::PrintableArea().height(); }

int TPrinter::GetPixelsPerInchX() const {
    TImpl::PrintableArea();
    return TImpl::Device().logicalDpiX();
}

int TPrinter::GetPixelsPerInchY() const {
    TImpl::PrintableArea();
    return TImpl::Device().logicalDpiY();
}

TPrinter& Printer() {
    static TPrinter* printer = new TPrinter();  // lives as long as the process
    return *printer;
}

// The printer: one document at a time, drawn page by page on a canvas whose
// device pixels are the printer's (the printable area of the page, origin at
// its top left). It prints to the printer the print dialog chose, or to a
// PDF file when an output file is named (the PDF route is also how tests
// and unattended runs print).
#pragma once

#include <memory>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/Graphics.h"

BRISKO_EXCEPTION(EPrinter, Exception)

inline constexpr const char* SPrinting = "Printing in progress";
inline constexpr const char* SNotPrinting = "Printer is not currently printing";
inline constexpr const char* SInvalidPrinter = "Printer selected is not valid";

// Names the PDF file a new printer object prints to when it is set
// (scripted runs of the whole program print without a printer this way).
inline constexpr const char* PrintFileVariable = "BRISKO_PRINT_FILE";

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The job's name in the print queue (and the PDF's title).
    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    // A PDF file to print into instead of the printer; empty: the printer
    // (or whatever file the print dialog chose).
    const std::string& GetOutputFileName() const { return FOutputFileName; }
    void SetOutputFileName(const std::string& name) { FOutputFileName = name; }

    // Starts a document on page 1; EPrinter when one is already under way
    // or the printer (or file) cannot be opened.
    void BeginDoc();
    // Finishes the document and sends it; EPrinter when it could not be
    // written.
    void EndDoc();
    // Ends the page and starts the next one.
    void NewPage();
    // Drops the document under way; nothing is printed.
    void Abort();
    bool GetPrinting() const;
    bool GetAborted() const { return FAborted; }
    int GetPageNumber() const { return FPageNumber; }

    // Draws on the current page while printing; measures at any time.
    TCanvas& GetCanvas() { return FCanvas; }
    // The printable area in device pixels.
    int GetPageWidth() const;
    int GetPageHeight() const;
    // Device pixels per inch across and down.
    int GetPixelsPerInchX() const;
    int GetPixelsPerInchY() const;

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
    TCanvas FCanvas;
    std::string FTitle;
    std::string FOutputFileName;
    int FPageNumber = 0;
    bool FAborted = false;
};

// The program's printer, made on first use.
TPrinter& Printer();

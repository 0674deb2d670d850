#pragma once

#include "ui/shell/ReportPrinting.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <functional>

// Stands in for the print dialog and the printer check while it lives. The
// dialog is "cancelled" unless pdf names a file: then it is "confirmed" with
// that file as the target, after configure (page range, copies) has run.
class TPrintSeams {
public:
    TPrintSeams()
    {
        SetPrintTargetProbe([this] { return hasTarget; });
        SetPrintDialogRunner([this](QPrinter &printer, QWidget *owner, int pageCount) {
            ++dialogs;
            lastOwner = owner;
            lastPageCount = pageCount;
            lastLayout = printer.pageLayout();
            lastDocName = printer.docName();
            if (pdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (configure)
                configure(printer);
            return true;
        });
    }
    ~TPrintSeams()
    {
        SetPrintDialogRunner({});
        SetPrintTargetProbe({});
    }
    TPrintSeams(const TPrintSeams &) = delete;
    TPrintSeams &operator=(const TPrintSeams &) = delete;

    bool hasTarget = true;
    QString pdf;
    std::function<void(QPrinter &)> configure;

    int dialogs = 0;
    QWidget *lastOwner = nullptr;
    int lastPageCount = 0;
    QPageLayout lastLayout;
    QString lastDocName;
};

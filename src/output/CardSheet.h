#pragma once

#include "output/Report.h"

#include <QList>
#include <QPair>
#include <QString>

// The editor's texts the card sheet is made from, as the controls hold them.
struct TCardSheetSources {
    QString name;     // archive name label
    QString position; // position label
    QString title;
    QString category;
    QString creator;
    QString date;
    QString prompt; // the memo's whole text, lines joined by CR LF
    QString purpose;
    QString notes;
};

// (text box name, text) in the order the boxes are filled.
using TCardSheetTexts = QList<QPair<QString, QString>>;

// The nine texts of the card sheet's filled boxes.
TCardSheetTexts FillCardSheet(const TCardSheetSources &sources);
// The text for one box of texts; empty when there is none.
QString CardSheetText(const TCardSheetTexts &texts, const QString &box);

// The card sheet template "Scheda Prompt" as stored.
TReport CardSheetTemplate();
// Puts the texts into the template's boxes, on its portrait page.
void FillCardSheetReport(TReport &report, const TCardSheetTexts &texts);

#pragma once

#include "output/Report.h"

#include <QList>
#include <QPair>
#include <QString>

// The editor's texts the card sheet is made from, as the controls hold them.
struct TCardSheetSources {
    QString nome;      // archive name label
    QString posizione; // position label
    QString parola;
    QString settore;
    QString creatore;
    QString anno;
    QString spiegazione; // the memo's whole text, lines joined by CR LF
    QString definizione;
    QString note;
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

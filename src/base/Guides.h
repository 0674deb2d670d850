#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A part of a guide added after its paragraphs, under a heading of its own.
struct TGuideSection {
    QString heading;
    QStringList paragraphs;
};

// A guide of the help window: a title, its paragraphs and any later sections.
struct TGuide {
    QString title;
    QStringList paragraphs;
    QList<TGuideSection> sections;
};

// The guide of the archive windows and of the card editor.
TGuide ArchiveGuide();
// The guide of the export window.
TGuide ExportGuide();
// The guide of importing and of the export formats beside the worksheet.
TGuide ExchangeGuide();
// The guide of the start window.
TGuide OverviewGuide();

// The paragraphs joined by one empty line (CR LF CR LF), nothing before or after.
QString BuildGuideText(const QStringList &paragraphs);

// What the help window shows of a guide: its paragraphs, then each section's
// heading and paragraphs, one empty line between any two of them.
QString GuideBody(const TGuide &guide);

// The section on the quick search and the placeholders of prompts.
TGuideSection QuickSearchSection();

#pragma once

#include <QString>
#include <QStringList>

// A guide of the help window: a title and its paragraphs.
struct TGuide {
    QString title;
    QStringList paragraphs;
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

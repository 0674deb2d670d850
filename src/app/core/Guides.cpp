/*
 * Supplies three guide titles, each with an empty second member, and joins paragraphs with one
 * blank CR LF line between.
 */
#include "app/core/Guides.h"

TGuide ArchiveGuide()
{
    return {QStringLiteral("Gestione archivi prompt"), {}};
}

TGuide ExportGuide()
{
    return {QStringLiteral("Esportazione archivio prompt in Excel"), {}};
}

TGuide OverviewGuide()
{
    return {QStringLiteral("Uno sguardo ad Lumetra"), {}};
}

QString BuildGuideText(const QStringList &paragraphs)
{
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

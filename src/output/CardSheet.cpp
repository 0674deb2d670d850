/*
 * Pairs each text box name with its trimmed text, then writes every pair into the report object of
 * that name.
 */
#include "output/CardSheet.h"

#include "storage/Text.h"

TCardSheetTexts FillCardSheet(const TCardSheetSources &sources)
{
    // Each name here must exist as an object in the report being filled, or FillCardSheetReport
    // throws.
    return {
        {QStringLiteral("lblName"), TrimLow(sources.name)},
        {QStringLiteral("txtPage"), QStringLiteral("p. ") + TrimLow(sources.position)},
        {QStringLiteral("txtTitle"), TrimLow(sources.title)},
        {QStringLiteral("txtCategory"), TrimLow(sources.category)},
        {QStringLiteral("txtCreator"), TrimLow(sources.creator)},
        {QStringLiteral("txtDate"), TrimLow(sources.date)},
        {QStringLiteral("txtPrompt"), TrimLow(sources.prompt)},
        {QStringLiteral("txtPurpose"), TrimLow(sources.purpose)},
        {QStringLiteral("txtNotes"), TrimLow(sources.notes)},
    };
}

QString CardSheetText(const TCardSheetTexts &texts, const QString &box)
{
    // This match is exact, case included, unlike the lookup in TReport::Object.
    for (const auto &text : texts)
        if (text.first == box)
            return text.second;
    return QString();
}

TReport CardSheetTemplate()
{
    return TReport::FromResource(QStringLiteral(":/reports/scheda.json"));
}

void FillCardSheetReport(TReport &report, const TCardSheetTexts &texts)
{
    // Page counts from 0, so this is the second page; a shorter report throws.
    report.Page(1).SetOrientation(QPageLayout::Portrait);
    for (const auto &text : texts)
        report.Object(text.first).SetText(text.second);
}

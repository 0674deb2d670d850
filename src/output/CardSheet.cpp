#include "output/CardSheet.h"

#include "storage/Text.h"

TCardSheetTexts FillCardSheet(const TCardSheetSources &sources)
{
    return {
        {QStringLiteral("lblNome"), TrimLow(sources.nome)},
        {QStringLiteral("txtPagina"), QStringLiteral("p. ") + TrimLow(sources.posizione)},
        {QStringLiteral("txtParola"), TrimLow(sources.parola)},
        {QStringLiteral("txtSettore"), TrimLow(sources.settore)},
        {QStringLiteral("txtCreatore"), TrimLow(sources.creatore)},
        {QStringLiteral("txtAnno"), TrimLow(sources.anno)},
        {QStringLiteral("txtSpiegazione"), TrimLow(sources.spiegazione)},
        {QStringLiteral("txtDefinizione"), TrimLow(sources.definizione)},
        {QStringLiteral("txtNote"), TrimLow(sources.note)},
    };
}

QString CardSheetText(const TCardSheetTexts &texts, const QString &box)
{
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
    report.Page(1).SetOrientation(QPageLayout::Portrait);
    for (const auto &text : texts)
        report.Object(text.first).SetText(text.second);
}

#pragma once

// The words of the import preview, built from the plan.

#include "exchange/ImportPlan.h"

#include <QStringList>

// What the file is: "act_prompt.csv: CSV, UTF-8, separatore ','".
QString ImportSourceDescription(const TImportSource &source, const QString &fileName);

// One line per count, as the choice about the duplicates stands.
QStringList ImportSummaryLines(const TImportPlan &plan, bool withDuplicates);

// The rows behind the counts: duplicates, fields to be cut, rows skipped; at
// most kImportDetailRows of each, the rest counted.
constexpr int kImportDetailRows = 500;
QString ImportDetailsText(const TImportPlan &plan, TImportSource::Format format);

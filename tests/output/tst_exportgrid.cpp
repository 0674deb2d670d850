/*
 * Checks the table model behind the export grid: its fixed columns, the blank rows it starts with,
 * which cells take an edit, and how a new set of rows replaces the old. Each test builds its own
 * TExportGridModel, so no state passes from one to the next. Rows are gathered in a TExportRows
 * and moved into the model with SetRows, and edits made with setData are read back through both
 * the model and Rows().
 */
#include "output/ExportGrid.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

class TestExportGrid : public QObject {
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void startsWithTenEmptyRows();
    void editsOnlyTheEditableColumns();
    void setRowsReplacesEverything();
};

void TestExportGrid::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("editable");
    // clang-format off
    QTest::newRow("0") << 0 << "colNumber" << "N." << 60 << false;
    QTest::newRow("1") << 1 << "colTitle" << "Titolo" << 250 << true;
    QTest::newRow("2") << 2 << "colCategory" << "Categoria" << 200 << true;
    QTest::newRow("3") << 3 << "colCreator" << "Creatore" << 200 << false;
    QTest::newRow("4") << 4 << "colDate" << "Data creazione" << 140 << false;
    QTest::newRow("5") << 5 << "colPurpose" << "Scopo" << 350 << false;
    QTest::newRow("6") << 6 << "colNotes" << "Note" << 350 << true;
    QTest::newRow("7") << 7 << "colCompleted" << "Scheda completata" << 140 << false;
    // clang-format on
}

// The name and width come from ExportColumn, the header and flags from the model, so the two must
// keep the same column order.
void TestExportGrid::columns()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, header);
    QFETCH(int, width);
    QFETCH(bool, editable);
    TExportGridModel grid;
    QCOMPARE(grid.columnCount(), 8);
    QCOMPARE(QString::fromLatin1(ExportColumn(column).name), name);
    QCOMPARE(grid.headerData(column, Qt::Horizontal).toString(), header);
    QCOMPARE(ExportColumn(column).width, width);
    // Row 0 exists without any filling, since a new grid already has ten rows.
    QCOMPARE(grid.flags(grid.index(0, column)).testFlag(Qt::ItemIsEditable), editable);
    QVERIFY(grid.flags(grid.index(0, column)).testFlag(Qt::ItemIsEnabled));
}

void TestExportGrid::startsWithTenEmptyRows()
{
    TExportGridModel grid;
    // The tester checks the general rules for item models and reports a breach as a failure of
    // this test.
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid.rowCount(), 10);
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c)
            QCOMPARE(grid.index(r, c).data().toString(), QString());
    }
}

void TestExportGrid::editsOnlyTheEditableColumns()
{
    TExportGridModel grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TExportRows rows;
    rows.AppendRow({QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("Io"), QStringLiteral("01/01/2025"),
                    QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("No")});
    // A blank filler row gets no number: below, row 0 shows 1 and row 1 shows nothing.
    rows.AppendBlankRows(1);
    grid.SetRows(std::move(rows));
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    for (int c = 0; c < 8; ++c) {
        const bool editable = c == 1 || c == 2 || c == 6;
        const QString before = grid.index(0, c).data().toString();
        QCOMPARE(grid.setData(grid.index(0, c), QStringLiteral(" nuovo ")), editable);
        QCOMPARE(grid.index(0, c).data(Qt::EditRole).toString(), editable ? QStringLiteral(" nuovo ") : before);
    }
    // Columns 1, 2 and 6 signal one change each; the five refused edits must stay silent.
    QCOMPARE(changed.size(), 3);
    // The row number takes grid column 0, so grid column 6 is cell 5 of the stored row.
    QCOMPARE(grid.Rows().Cell(0, 5), QStringLiteral(" nuovo "));
    QCOMPARE(grid.Rows().Number(0), QStringLiteral("1"));
    QCOMPARE(grid.index(1, 0).data().toString(), QString());
    QVERIFY(!grid.setData(grid.index(0, 1), QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!grid.setData(QModelIndex(), QStringLiteral("x")));
}

void TestExportGrid::setRowsReplacesEverything()
{
    TExportGridModel grid;
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    TExportRows rows;
    // Rows appended empty are still numbered, unlike those of AppendBlankRows, so the third shows
    // 3.
    for (int r = 0; r < 3; ++r)
        rows.AppendRow({});
    grid.SetRows(std::move(rows));
    QCOMPARE(reset.size(), 1);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.index(2, 0).data().toString(), QStringLiteral("3"));
    QCOMPARE(grid.headerData(0, Qt::Vertical).isValid(), true);
}

QTEST_GUILESS_MAIN(TestExportGrid)
#include "tst_exportgrid.moc"

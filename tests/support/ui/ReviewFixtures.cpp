/*
 * Turns a row into the centre of its first column's cell and sends press, release, double-click
 * and release there to the viewport, where item views take mouse input.
 */
#include "ReviewFixtures.h"

void DoubleClickRow(QAbstractItemView *list, int row)
{
    DoubleClickAt(list, list->visualRect(list->model()->index(row, 0)).center());
}

void DoubleClickAt(QAbstractItemView *list, const QPoint &at)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

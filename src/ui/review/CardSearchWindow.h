#pragma once

#include "ui/widgets/ReviewWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct SearchCriteria;

enum class TSearchOpener { Nobody, Editor };

// The card search: six criteria, then the sorted result lines.
class TCardSearchWindow : public TReviewWindow {
    Q_OBJECT
public:
    explicit TCardSearchWindow(QWidget *owner);

    // Who opened the search; only the editor gets the recalled card.
    void SetOpener(TSearchOpener opener) { m_opener = opener; }
    TSearchOpener Opener() const { return m_opener; }
    // The number of criteria given at the last search.
    int CriteriaCount() const { return m_criteriaCount; }

protected:
    // The criteria panel.
    QWidget *panCriteria;
    QWidget *imgInstructions;
    QLabel *imgDecoration;
    TGradientPanel *shpCriteria;
    QLabel *lblTitle, *lblCategory, *lblCreator, *lblDate, *lblPurpose, *lblNotes;
    QLineEdit *txtTitle, *txtCategory, *txtCreator, *txtDate, *txtPurpose, *txtNotes;
    TGradientPanel *effTitle, *effCategory, *effCreator, *effDate, *effPurpose, *effNotes;
    QLabel *lblWait;
    QPushButton *btnSearch, *btnCancel;

    // The results panel panContainer, in the same place, comes with the base.

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    bool HandOverAllowed() const override;

private slots:
    void btnSearchClick();
    void btnCancelClick();

private:
    TSearchOpener m_opener = TSearchOpener::Nobody;
    int m_criteriaCount = 0;

    void BuildCriteriaPanel();
    QLineEdit *Criterion(const char *name, QLabel *&label, TGradientPanel *&highlight, const QString &text, QPoint at);
    SearchCriteria Criteria() const;
};

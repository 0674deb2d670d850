#pragma once

#include "ui/ReviewWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct SearchCriteria;

enum class TSearchOpener { Nobody, Dizionario };

// The card search: six criteria, then the sorted result lines.
class TfrmTrovaLemma : public TReviewWindow {
    Q_OBJECT
public:
    explicit TfrmTrovaLemma(QWidget *owner);

    // Who opened the search; only the editor gets the recalled card.
    void SetOpener(TSearchOpener opener) { m_opener = opener; }
    TSearchOpener Opener() const { return m_opener; }
    // The number of criteria given at the last search.
    int CriteriaCount() const { return m_criteriaCount; }

protected:
    // The criteria panel.
    QWidget *panAvvio;
    QWidget *imgSpiega;
    QLabel *imgDecoro;
    TGradientPanel *shpCriteri;
    QLabel *lblParola, *lblSettore, *lblCreatore, *lblAnno, *lblDefinizione, *lblNote;
    QLineEdit *txtParola, *txtSettore, *txtCreatore, *txtAnno, *txtDefinizione, *txtNote;
    TGradientPanel *effParola, *effSettore, *effCreatore, *effAnno, *effDefinizione, *effNote;
    QLabel *lblAttendere;
    QPushButton *btnCerca, *btnAnnulla;

    // The results panel panContainer, in the same place, comes with the base.

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    bool HandOverAllowed() const override;

private slots:
    void btnCercaClick();
    void btnAnnullaClick();

private:
    TSearchOpener m_opener = TSearchOpener::Nobody;
    int m_criteriaCount = 0;

    void BuildCriteriaPanel();
    QLineEdit *Criterion(const char *name, QLabel *&label, TGradientPanel *&highlight, const QString &text, QPoint at);
    SearchCriteria Criteria() const;
};

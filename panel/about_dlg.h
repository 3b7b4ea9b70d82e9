// The About box: the product line ("<name> Panels <version>"), the product
// picture and the maker's lines. A left click anywhere closes it with IDOK.
#pragma once

#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    const QString& productLine() const { return m_strProductLine; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_strProductLine;
    QLabel* m_productLine; // control 150
};

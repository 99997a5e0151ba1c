// visitools/frmMsgBoxEx.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QDialog>
#include <QString>

class MsgLabelEx;
class QLabel;
class QPushButton;

// The window of clsMsgBoxEx: a prompt in a MsgLabelEx, an icon and the four buttons Button_0 to
// Button_3 ("&Yes" default, "Yes To &All", "&No", "Cancel" for Escape). It lays itself out around
// the prompt when it is first shown. Results: 6, -16, 7, 2; the close box also gives 2; 0 when
// nothing set it.
class ZXVISITOOLSV3_EXPORT frmMsgBoxEx : public QDialog
{
    Q_OBJECT
public:
    explicit frmMsgBoxEx(QWidget *parent = nullptr);
    ~frmMsgBoxEx() override;

    qint32 ShowMsg(const QString &Prompt, qint32 Buttons, const QString &Title, const QString &HelpFile = {},
                   qint32 Context = 0);
    // Keeps prompt and style and lays the window out as its activation does (for a caller that
    // shows it without ShowMsg).
    void prepare(const QString &Prompt, qint32 Buttons);
    qint32 resultValue() const { return m_result; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void Form_Activate();
    void Button_Click(int Index);

    QString m_prompt;
    qint32 m_style = 0;
    qint32 m_result = 0;
    qint16 m_labelLeft = 960;
    bool m_laidOut = false;
    bool m_closing = false;
    QPushButton *Button[4] = {};
    MsgLabelEx *mlbPrompt = nullptr;
    QLabel *Image1 = nullptr;
};

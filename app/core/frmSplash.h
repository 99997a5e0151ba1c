#pragma once
#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QTimer;

// The splash window shown at start while the main window loads behind it. Load shows it and loads
// the client (by its "Load" member) while it is visible; once more than TimeOutInterval seconds have
// passed since the load began (checked every 50 ms after the client's load) it closes itself and
// shows the client. The window deletes itself when it closes. F1 starts no help while it shows.
class frmSplash : public QFrame
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    ~frmSplash() override;

    // The window to load and later show; it may be null (then nothing is loaded nor shown).
    void setClientForm(QWidget *v);
    qint16 TimeOutInterval() const;
    void setTimeOutInterval(qint16 v);

    void Load();
    // Closes the splash once the client has loaded; before that it does nothing.
    void CloseSplash();
    // Tests drive the clock (milliseconds on a monotonic scale) and the ticks.
    void setClockForTests(std::function<qint64()> msecs);
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    qint64 now() const;
    void fitSlogan();
    void handOver();

    QTimer *Timer1 = nullptr;
    QLabel *imgLogoPic = nullptr;
    QLabel *Label_0 = nullptr;
    QLabel *Label_1 = nullptr;
    QLabel *Label_2 = nullptr;
    QPointer<QWidget> m_ClientForm;
    qint16 m_TimeOutInterval = 2;
    qint64 m_start = 0;
    bool m_loaded = false;
    bool m_handedOver = false;
    std::function<qint64()> m_clock;
};

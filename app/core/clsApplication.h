#pragma once
#include <QString>
#include <functional>
#include <memory>

class abiMainForm;
class clsOptions;

// The one application object (gApp). It owns the options container for the whole run and the main
// window once StartApp has created it (through the factory main installs); its constructor also
// creates the program-wide objects main installs (gBatchLog; ProgramGlobals.h) and loads the three
// most recently used folders, repairing those that no longer exist. The constructor raises what the
// options container raises; the program then ends without a window.
class clsApplication
{
public:
    clsApplication();
    // Releases the options container, then the main window.
    ~clsApplication();
    clsApplication(const clsApplication &) = delete;
    clsApplication &operator=(const clsApplication &) = delete;

    class clsOptions &clsOptions() const;
    // The display check, then StartApp; with too few colours a message and no window.
    void StartStandAlone();
    // Creates the main window (unloaded) and the splash, and hands over to the splash.
    void StartApp();
    // The stored folders exactly as stored. A let adds one trailing "/" (empty stays empty) and writes
    // the value to "ApplicationSettings" at once.
    QString MRUInputFolder() const;
    void setMRUInputFolder(const QString &v);
    QString MRUOutputFolder() const;
    void setMRUOutputFolder(const QString &v);
    QString MRUTNOutputFolder() const;
    void setMRUTNOutputFolder(const QString &v);
    QString OutputSubFolder() const;
    QString ThumbNailSubFolder() const;

    // The main window created by StartApp; null before. Only the program's own code calls it: other
    // objects reach the open batch and the window's state through it.
    abiMainForm *MainForm() const;
    // Tests: a main window of their own in place of the one StartApp creates.
    void setMainFormForTests(std::unique_ptr<abiMainForm> form);

    // How StartApp makes the main window; main installs it. Without one StartApp makes no window.
    using MainFormFactory = std::function<std::unique_ptr<abiMainForm>()>;
    static void setMainFormFactory(MainFormFactory factory);

private:
    void setMRUFolder(const QString &key, QString &member, const QString &v);

    std::unique_ptr<class clsOptions> m_clsOptions;
    std::unique_ptr<abiMainForm> m_MainForm;
    QString m_MRUInputFolder;
    QString m_MRUOutputFolder;
    QString m_MRUTNOutputFolder;
};

#pragma once
// The About panel: the program's icon, name, version and licence line on a white panel that
// floats above the collection windows (one level below the inspector panels). One panel at a
// time: asking again brings it to the front. Escape or its close button closes it.
#include "platform/window/Window.h"

class QLabel;

class AboutPanel : public platform::Window {
    Q_OBJECT
public:
    // The line under the version.
    static QString licenceLine();

    // Shows the panel, made on first use; answers it.
    static AboutPanel* orderFront();

    QLabel* nameLabel() const { return m_name; }
    QLabel* versionLabel() const { return m_version; }
    QLabel* licenceLabel() const { return m_licence; }
    QLabel* iconLabel() const { return m_icon; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AboutPanel();

    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_licence = nullptr;
};

#pragma once
// The scenes and segues a collection window reaches its panels, popovers and side-bar editor
// through. Registering is idempotent: a scene someone registered already (with a fuller
// controller) is kept.
#include <QString>

namespace platform {
class Storyboard;
}

namespace collectionsegues {

inline const QString CollectionViewControllerScene = QStringLiteral("CollectionViewController");
inline const QString EditorContainerSegue = QStringLiteral("EditorContainerSegue");
inline const QString InfoPanelSegue = QStringLiteral("infoPanelSegue");
inline const QString TagsPanelSegue = QStringLiteral("TagsPanelSegue");
inline const QString PreferencesPopoverSegue = QStringLiteral("PreferencesPopoverSegue");
inline const QString WebAppEditorSegue = QStringLiteral("WebAppEditorSegue");
inline const QString CategorySelectorSegue = QStringLiteral("CategorySelectorSegue");

// Destination scenes.
inline const QString EditorScene = QStringLiteral("EditorViewController");
inline const QString InfoPanelScene = QStringLiteral("InfoPanelWindowController");
inline const QString TagsPanelScene = QStringLiteral("TagsPanelWindowController");
inline const QString PreferencesPopoverScene = QStringLiteral("PreferencesPopover");
inline const QString WebAppEditorScene = QStringLiteral("WebAppEditorViewController");
inline const QString CategorySelectorScene = QStringLiteral("CategorySelectorWindowController");

void registerScenesAndSegues(platform::Storyboard& storyboard);

} // namespace collectionsegues

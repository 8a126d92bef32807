#include "platform/graphics/SharedGLContext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's own setter of the shared context, which it calls when the attribute is set before the
// application object (exported by Qt GUI, declared only in its private headers).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace platform {

bool prepareSharedGLContext()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Kept to the end of the process: at quit the display connection may be gone before any
    // owner could free it.
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return false;
    }
    // The attribute itself stays off: Qt only warns when it is set after the application object,
    // and the context is what sharing needs.
    qt_gl_set_global_share_context(context);
    return true;
}

void prepareUncreatedSharedGLContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Kept to the end of the process, like a created one.
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    qt_gl_set_global_share_context(context);
}

} // namespace platform

#pragma once
// One application (a desktop entry or executable on disk) or web app of a collection.
// Text attributes answer a null QString when absent ("" is a value of its own); scalars answer
// 0 / false when absent.
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <optional>

class Category;
class Tag;

class App : public platform::ManagedObject {
    Q_OBJECT
public:
    // Attribute indexes, in the model's declaration order.
    enum Attribute { Agent, Available, Color, Datecreated, Datemodified, Download, Frame, Icon, Isolate,
                     Launch, Licence, Note, Path, Rating, Support, Title, Website };
    enum Relationship { Categories, Tags };

    static QString entityName() { return QStringLiteral("App"); }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }

    qint16 agent() const { return qint16(intAt(Agent)); }
    void setAgent(qint16 v) { setIntAt(Agent, v); }
    bool available() const { return boolAt(Available); }
    void setAvailable(bool v) { setBoolAt(Available, v); }
    QString color() const { return stringAt(Color); }
    void setColor(const QString& v) { setStringAt(Color, v); }
    QDateTime datecreated() const { return dateAt(Datecreated); }
    void setDatecreated(const QDateTime& v) { setDateAt(Datecreated, v); }
    QDateTime datemodified() const { return dateAt(Datemodified); }
    void setDatemodified(const QDateTime& v) { setDateAt(Datemodified, v); }
    QString download() const { return stringAt(Download); }
    void setDownload(const QString& v) { setStringAt(Download, v); }
    QString frame() const { return stringAt(Frame); }
    void setFrame(const QString& v) { setStringAt(Frame, v); }
    // PNG data of the icon; read from the collection file on first use.
    QByteArray icon() const { return dataAt(Icon); }
    void setIcon(const QByteArray& v) { setDataAt(Icon, v); }
    // The same data for a one-off use (decoding the grid's icon): while it is still in the
    // file it is read each time and not kept, so only the decoded picture stays in memory.
    QByteArray iconUnretained() const { return dataAtUnretained(Icon); }
    bool isolate() const { return boolAt(Isolate); }
    void setIsolate(bool v) { setBoolAt(Isolate, v); }
    qint32 launch() const { return intAt(Launch); }
    void setLaunch(qint32 v) { setIntAt(Launch, v); }
    // Raises the launch counter by one; at 2147483647 it stays there.
    void incrementLaunch();
    QString licence() const { return stringAt(Licence); }
    void setLicence(const QString& v) { setStringAt(Licence, v); }
    QString note() const { return stringAt(Note); }
    void setNote(const QString& v) { setStringAt(Note, v); }
    QString path() const { return stringAt(Path); }
    void setPath(const QString& v) { setStringAt(Path, v); }
    qint16 rating() const { return qint16(intAt(Rating)); }
    void setRating(qint16 v) { setIntAt(Rating, v); }
    QString support() const { return stringAt(Support); }
    void setSupport(const QString& v) { setStringAt(Support, v); }
    QString title() const { return stringAt(Title); }
    void setTitle(const QString& v) { setStringAt(Title, v); }
    QString website() const { return stringAt(Website); }
    void setWebsite(const QString& v) { setStringAt(Website, v); }

    // The categories listing the app and its tags (live, editable; each side keeps the other).
    platform::SetProxy<Category> categories() const { return platform::SetProxy<Category>(const_cast<App*>(this), Categories); }
    platform::SetProxy<Tag> tags() const { return platform::SetProxy<Tag>(const_cast<App*>(this), Tags); }

    // None without a path; for a web app the address as a URL (none when it is not a valid
    // URL, a space for instance); otherwise the file URL of the path.
    std::optional<QUrl> getURL() const;
    // The path begins with the four characters "http" (case-sensitive).
    bool isWebApp() const;
    bool isNativeApp() const { return !isWebApp(); }
};

/*
 * Keeps a copy of the shipped help collection in the user's data folder and opens it with the
 * toolkit's help engine, exposing its keywords, contents, pages and full-text search through
 * THelpFile. The engine builds its models and index asynchronously, so the readers spin a local
 * event loop until the matching signal arrives or a one-minute guard fires. THelpWindow places the
 * engine's content, index and search widgets beside a browser that reads qthelp pages straight
 * from the engine. Only one window exists at a time: Window() builds it on first use and holds it
 * in a guarded pointer that empties when ResetHelp or application shutdown deletes it.
 * HelpContents, HelpIndex and HelpKeyword each choose a tab or page and then call Present.
 */
#include "platform/ui/Help.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

namespace fs = std::filesystem;
using ui_internal::FromQ;
using ui_internal::ToQ;

namespace {

// Window() derives the collection name from this on first use and refuses to build a window while
// it is empty; a window already built keeps its file until ResetHelp deletes it.
std::string helpFile;

// Waits in the event loop until Done holds, woken by Signal of Sender; a
// generous guard ends the wait should the signal never come (the caller
// then reads what there is).
template <class Sender, class Signal>
void WaitFor(Sender* sender, Signal signal, const std::function<bool()>& done) {
    // The loop runs only while Done is false and the guard is still active, so a signal fired for
    // an unrelated reason just leads to Done being tested again.
    if (done()) return;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&loop] { loop.quit(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.quit(); });
    // After 60000 ms the single-shot guard is no longer active and the while condition fails, so
    // the whole wait lasts about a minute at most.
    guard.start(60000);
    while (!done() && guard.isActive()) loop.exec();
}

std::string WithoutAnchor(const std::string& url) { return url.substr(0, url.find('#')); }

// The shipped file and the user's copy hold the same bytes as far as the
// file system tells: same size, same modification time (the copy is given
// the original's).
bool SameFile(const fs::path& a, const fs::path& b) {
    // A missing copy counts as different, which makes UserCopy copy it; any error reading a size
    // or a time also makes the files count as different.
    std::error_code ea, eb;
    if (!fs::exists(b, eb)) return false;
    return fs::file_size(a, ea) == fs::file_size(b, eb) && !ea && !eb &&
           fs::last_write_time(a, ea) == fs::last_write_time(b, eb) && !ea && !eb;
}

void CopyInto(const fs::path& from, const fs::path& to) {
    // Through a temporary name: a copy cut short never passes for the help.
    const fs::path part = to.string() + ".part";
    std::error_code ec;
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    // The copy takes the shipped file's modification time so that SameFile matches them later;
    // without this, every start would copy again.
    if (!ec) fs::last_write_time(part, fs::last_write_time(from, ec), ec);
    if (!ec) fs::rename(part, to, ec);
    if (ec) {
        // The cleanup reuses ec, so the original error is not kept; only the two paths reach the
        // message.
        fs::remove(part, ec);
        throw EHelpError("Cannot copy the help file " + from.string() + " to " + to.string() + ".");
    }
}

// Where the user's copy of the help lives.
fs::path UserHelpFolder() { return fs::path(DataFolder()) / "help"; }

// The user's copy of a shipped collection and the page files beside it
// (the collection names them relative to itself), made or refreshed.
std::string UserCopy(const std::string& collection) {
    const fs::path shipped(collection);
    const fs::path folder = UserHelpFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw EHelpError("Cannot make the folder " + folder.string() + " for the help: " + ec.message() + ".");
    // The collection plus every .qch file beside it with the same stem, e.g. help.qhc brings
    // help.qch; if the folder cannot be listed, only the collection is checked.
    std::vector<fs::path> files{shipped};
    for (const fs::directory_entry& e : fs::directory_iterator(shipped.parent_path(), ec))
        if (e.path().extension() == ".qch" && e.path().stem() == shipped.stem()) files.push_back(e.path());
    bool fresh = true;
    // Fresh only when every file already has a copy of the same size and time; one changed or
    // missing file makes all of them be copied again.
    for (const fs::path& f : files) fresh = fresh && SameFile(f, folder / f.filename());
    const fs::path copy = folder / shipped.filename();
    if (fresh) return copy.string();
    // The search index of the old pages goes with them.
    fs::remove_all(folder / ("." + shipped.stem().string()), ec);
    // CopyInto throws EHelpError on the first file that fails, leaving any files copied before it
    // in place.
    for (const fs::path& f : files) CopyInto(f, folder / f.filename());
    return copy.string();
}

}  // namespace

void SetHelpFile(const std::string& fileName) { helpFile = fileName; }

const std::string& GetHelpFile() { return helpFile; }

// Per the header, the help file name with its extension replaced by ".qhc".
std::string HelpCollectionOf(const std::string& file) { return ChangeFileExt(file, ".qhc"); }

// ---------------------------------------------------------------- THelpFile

struct THelpFile::TImpl {
    // Owns the engine; the window borrows the engine's widgets and models, so it must delete them
    // before this goes.
    std::unique_ptr<QHelpEngine> Engine;
    // Namespace of the first registered documentation; Pages, and through it StartPage, list only
    // its files.
    QString Namespace;
    // Set after the first full-text indexing, so each THelpFile runs reindexDocumentation at most
    // once.
    bool Indexed = false;

    // Waits until the engine has finished building its index model and it has rows, or until the
    // guard expires, then returns whatever the model holds.
    QHelpIndexModel& Index() const {
        QHelpIndexModel* m = Engine->indexModel();
        WaitFor(m, &QHelpIndexModel::indexCreated, [m] { return !m->isCreatingIndex() && m->rowCount() > 0; });
        return *m;
    }
    QHelpContentModel& ContentModel() const {
        QHelpContentModel* m = Engine->contentModel();
        WaitFor(m, &QHelpContentModel::contentsCreated,
                [m] { return !m->isCreatingContents() && m->rowCount() > 0; });
        return *m;
    }
};

THelpFile::THelpFile(const std::string& collectionFile) : FImpl(std::make_unique<TImpl>()) {
    ui_internal::EnsureToolkit();
    const std::string cannot = "Cannot open the help file " + collectionFile;
    // Checked before copying, so a missing file gives this reason rather than a failed copy.
    if (!FileExists(collectionFile)) throw EHelpError(cannot + ": it does not exist.");
    // The engine opens the user's copy, because the engine writes into its collection.
    const std::string copy = UserCopy(collectionFile);
    FImpl->Engine = std::make_unique<QHelpEngine>(ToQ(copy));
    QHelpEngine& e = *FImpl->Engine;
    if (!e.setupData()) throw EHelpError(cannot + ": " + FromQ(e.error()));
    const QStringList docs = e.registeredDocumentations();
    if (docs.isEmpty()) throw EHelpError(cannot + ": it holds no pages.");
    // Only the first registered documentation is used when several are present.
    FImpl->Namespace = docs.first();
}

THelpFile::~THelpFile() = default;

std::vector<THelpLink> THelpFile::DocumentsForKeyword(const std::string& keyword) const {
    std::vector<THelpLink> out;
    // Asks the engine directly, without waiting for the index model as Keywords does.
    for (const QHelpLink& l : FImpl->Engine->documentsForKeyword(ToQ(keyword)))
        out.push_back({FromQ(l.url.toString()), FromQ(l.title)});
    return out;
}

std::vector<std::string> THelpFile::Keywords() const {
    std::vector<std::string> out;
    for (const QString& k : FImpl->Index().stringList()) out.push_back(FromQ(k));
    return out;
}

std::vector<THelpTopic> THelpFile::Contents() const {
    QHelpContentModel& m = FImpl->ContentModel();
    std::vector<THelpTopic> out;
    // Each item is added before its children at level + 1, so a tree A{B, C}, D yields A 0, B 1, C
    // 1, D 0.
    std::function<void(QHelpContentItem*, int)> walk = [&](QHelpContentItem* item, int level) {
        if (!item) return;
        out.push_back({level, FromQ(item->title()), FromQ(item->url().toString())});
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
    };
    for (int i = 0; i < m.rowCount(); ++i) walk(m.contentItemAt(m.index(i, 0)), 0);
    return out;
}

std::vector<std::string> THelpFile::Pages() const {
    std::vector<std::string> out;
    // Files of the namespace with no filter attributes and the extension "html".
    for (const QUrl& u : FImpl->Engine->files(FImpl->Namespace, QString(), QStringLiteral("html")))
        out.push_back(FromQ(u.toString()));
    return out;
}

std::string THelpFile::StartPage() const {
    const std::vector<std::string> pages = Pages();
    // The first page whose URL ends in "/index.html" wins; otherwise the first page listed; an
    // empty string when there are no pages.
    for (const std::string& p : pages)
        if (EndsText("/index.html", p)) return p;
    return pages.empty() ? std::string() : pages.front();
}

std::string THelpFile::PageData(const std::string& url) const {
    // The engine stores pages by file, so the anchor is dropped first; a URL it does not know
    // yields empty data and so an empty string.
    const QByteArray data = FImpl->Engine->fileData(QUrl(ToQ(WithoutAnchor(url))));
    return std::string(data.constData(), size_t(data.size()));
}

std::vector<THelpLink> THelpFile::Search(const std::string& words) const {
    QHelpSearchEngine* s = FImpl->Engine->searchEngine();
    if (!FImpl->Indexed) {
        bool done = false;
        // The flag is connected before indexing starts, so a finish reported during
        // reindexDocumentation itself is not missed; WaitFor's own connection only wakes the loop.
        QMetaObject::Connection c =
            QObject::connect(s, &QHelpSearchEngine::indexingFinished, [&done] { done = true; });
        s->reindexDocumentation();
        WaitFor(s, &QHelpSearchEngine::indexingFinished, [&done] { return done; });
        // The lambda captures a local flag, so it must be disconnected before the flag goes out of
        // scope.
        QObject::disconnect(c);
        // Set even when the guard ended the wait, so indexing is not started again on the next
        // search.
        FImpl->Indexed = true;
    }
    bool found = false;
    QMetaObject::Connection c = QObject::connect(s, &QHelpSearchEngine::searchingFinished, [&found] { found = true; });
    s->search(ToQ(words));
    WaitFor(s, &QHelpSearchEngine::searchingFinished, [&found] { return found; });
    QObject::disconnect(c);
    std::vector<THelpLink> out;
    // Every result, from index 0 up to the engine's result count.
    for (const QHelpSearchResult& r : s->searchResults(0, s->searchResultCount()))
        out.push_back({FromQ(r.url().toString()), FromQ(r.title())});
    return out;
}

// ---------------------------------------------------------------- the window

namespace {

// Shows the pages of the help file (and the list of topics a keyword leads
// to, made on the spot).
class THelpBrowser : public QTextBrowser {
public:
    THelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), FEngine(engine) {}
    QVariant loadResource(int type, const QUrl& name) override {
        // qthelp URLs, including images and style sheets a page refers to, come from the engine's
        // stored files; any other scheme goes to the default loader.
        if (name.scheme() == QLatin1String("qthelp")) return FEngine.fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    // The engine is owned by the window's THelpFile, which outlives this browser.
    QHelpEngine& FEngine;
};

}  // namespace

struct THelpWindow : public QWidget {
    explicit THelpWindow(std::unique_ptr<THelpFile> file) : File(std::move(file)) {
        QHelpEngine& engine = *File->FImpl->Engine;
        setWindowTitle(QStringLiteral("Help"));
        resize(760, 540);
        // Kept so that the destructor can delete it first and PlaceBeside can divide its width.
        Split = new QSplitter(this);
        QSplitter* split = Split;
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(split);

        Tabs = new QTabWidget(split);
        // The tab bar never takes the keyboard; focus goes to the widgets inside the tabs.
        Tabs->setFocusPolicy(Qt::NoFocus);
        Contents = engine.contentWidget();
        Tabs->addTab(Contents, QStringLiteral("Contents"));

        auto* index = new QWidget(Tabs);
        auto* indexLayout = new QVBoxLayout(index);
        // The ampersand makes Alt+L move focus to the buddy box.
        auto* label = new QLabel(QStringLiteral("&Look for:"), index);
        IndexBox = new QLineEdit(index);
        label->setBuddy(IndexBox);
        Index = engine.indexWidget();
        indexLayout->addWidget(label);
        indexLayout->addWidget(IndexBox);
        indexLayout->addWidget(Index);
        Tabs->addTab(index, QStringLiteral("Index"));

        QHelpSearchEngine* search = engine.searchEngine();
        auto* searchPage = new QWidget(Tabs);
        auto* searchLayout = new QVBoxLayout(searchPage);
        searchLayout->addWidget(search->queryWidget());
        searchLayout->addWidget(search->resultWidget(), 1);
        Tabs->addTab(searchPage, QStringLiteral("Search"));

        Browser = new THelpBrowser(engine, split);
        split->addWidget(Tabs);
        split->addWidget(Browser);
        split->setStretchFactor(1, 1);
        split->setSizes({240, 520});

        connect(Contents, &QHelpContentWidget::linkActivated, this, [this](const QUrl& u) { ShowPage(u); });
        // The pages under the first entry show at once.
        connect(engine.contentModel(), &QHelpContentModel::contentsCreated, this, [this] { Contents->expandToDepth(0); });
        // The contents may already be built before the connection above exists; expanding here
        // covers that case, and the signal covers the later one.
        if (!engine.contentModel()->isCreatingContents()) Contents->expandToDepth(0);
        connect(IndexBox, &QLineEdit::textChanged, this, [this](const QString& t) { Index->filterIndices(t); });
        // Enter in the box opens the index entry currently selected.
        connect(IndexBox, &QLineEdit::returnPressed, this, [this] { Index->activateCurrentItem(); });
        connect(Index, &QHelpIndexWidget::documentActivated, this,
                [this](const QHelpLink& l, const QString&) { ShowPage(l.url); });
        connect(Index, &QHelpIndexWidget::documentsActivated, this,
                [this](const QList<QHelpLink>& docs, const QString& keyword) { ShowTopics(keyword, docs); });
        connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
                [search] { search->search(search->queryWidget()->searchInput()); });
        connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
                [this](const QUrl& u) { ShowPage(u); });
        connect(Browser, &QTextBrowser::sourceChanged, this, [this] { TitleChanged(); });
        // The full-text index is made in the background while the window
        // is first read.
        search->scheduleIndexDocumentation();
        // Installed on the whole application, so key presses meant for any child widget pass
        // through eventFilter.
        qApp->installEventFilter(this);
    }

    ~THelpWindow() override {
        // qApp may already be gone when the window is deleted during shutdown.
        if (qApp) qApp->removeEventFilter(this);
        // The engine's views go before the engine and its models do.
        delete Split;
    }

    // Escape, wherever the keyboard is in the window, hides it; the keys
    // that move through a list work on the index from its search box.
    bool eventFilter(QObject* obj, QEvent* e) override {
        // An open popup keeps its keys.
        if (e->type() != QEvent::KeyPress || QApplication::activePopupWidget()) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        // Key presses for widgets of other windows pass through untouched.
        if (!w || w->window() != this) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Escape with any modifier held is left to the focused widget.
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            hide();
            return true;
        }
        if (w == IndexBox && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
                              k->key() == Qt::Key_PageDown)) {
            // Sent to the index list, so the list moves its selection while the keyboard stays in
            // the box.
            QApplication::sendEvent(Index, e);
            return true;
        }
        return false;
    }

    void closeEvent(QCloseEvent* e) override {
        // The close box only hides the window, which keeps its tab, page and index text for the
        // next time it is shown.
        e->accept();
        hide();
    }

    void ShowPage(const QUrl& url) {
        // An empty Chooser marks that a page, not a topic list, is shown; EnsurePage and
        // GetHelpWindowState read it.
        Chooser.clear();
        Browser->setSource(url);
        TitleChanged();
    }

    // The pages a keyword leads to, as links to choose from.
    void ShowTopics(const QString& keyword, const QList<QHelpLink>& docs) {
        QString html = QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p><ul>")
                           .arg(keyword.toHtmlEscaped(), QStringLiteral("Choose a topic:"));
        QStringList titles;
        for (const QHelpLink& l : docs) {
            html += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                        .arg(l.url.toString().toHtmlEscaped(), l.title.toHtmlEscaped());
            titles << l.title;
        }
        html += QStringLiteral("</ul></body></html>");
        Browser->setHtml(html);
        // Titles joined with '|', e.g. "Open|Save" for two links.
        Chooser = FromQ(titles.join(QLatin1Char('|')));
        TitleChanged();
    }

    void TitleChanged() {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : QStringLiteral("Help - ") + title);
    }

    // Shows the window beside the window the help was asked from (or where
    // it is, while it stays shown), raises it and gives it the keyboard at
    // Focus. Asked from a modal dialog, it is modal itself: the dialog
    // would otherwise keep every key and click from it.
    void Present(QWidget* focus) {
        QWidget* from = QApplication::activeWindow();
        // Origin keeps the last other window that was active when help was asked for; as a
        // QPointer it empties if that window is deleted.
        if (from && from != this) Origin = from;
        QWidget* modalDialog = QApplication::activeModalWidget();
        const bool modal = modalDialog && modalDialog != this;
        // A shown window whose modality no longer fits is hidden first, since modality is set here
        // only while hidden; it is then placed anew.
        if (isVisible() && (windowModality() == Qt::ApplicationModal) != modal) hide();
        if (!isVisible()) {
            setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
            PlaceBeside(Origin);
        }
        show();
        raise();
        activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }

    // Gone, it gives the keyboard back to the window it came from.
    void hideEvent(QHideEvent* e) override {
        QWidget::hideEvent(e);
        // A spontaneous hide, one the window system caused, leaves activation alone.
        if (Origin && Origin->isVisible() && !e->spontaneous()) Origin->activateWindow();
    }

    void PlaceBeside(QWidget* origin) {
        if (!origin || origin == this) {
            TForm* main = GetMainForm();
            // Falls back to the main form's widget when it has one, else to no origin at all.
            origin = main && main->HandleAllocated() ? static_cast<QWidget*>(main->GetHandle()) : nullptr;
        }
        QScreen* screen = origin ? origin->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        // With no origin, a zero-size rectangle at the screen's top-left corner is used, so
        // roomLeft is 0.
        const QRect from = origin ? origin->frameGeometry() : QRect(area.topLeft(), QSize(0, 0));
        // The side with more room, as wide as it allows; with too little
        // room on either side, over the right part of the screen.
        const int roomRight = area.right() - from.right();
        const int roomLeft = from.left() - area.left();
        // Example: area x 0 to 1919, origin frame from 100 to 899: roomRight = 1020, roomLeft =
        // 100, w = 760, x = 900 on the right.
        int w = std::min(760, std::max(roomRight, roomLeft));
        int x = 0;
        if (w >= 360) {
            x = roomRight >= roomLeft ? from.right() + 1 : from.left() - w;
        } else {
            // Example: roomRight 200 and roomLeft 150 give w = 200 below 360; on a 1920-wide
            // screen w = min(760, 960) = 760 and x = 1920 - 760 = 1160.
            w = std::min(760, std::max(360, area.width() / 2));
            x = area.right() + 1 - w;
        }
        // At least 480 pixels or the origin's height, whichever is more, capped at the screen's
        // height.
        const int h = std::min(area.height(), std::max(480, from.height()));
        // The top lines up with the origin's top but is moved up as far as needed to keep the
        // bottom on the screen.
        const int y = std::clamp(from.top(), area.top(), std::max(area.top(), area.bottom() + 1 - h));
        resize(w, h);
        move(x, y);
        // A narrow window leaves the page most of its width.
        Split->setSizes({w * 2 / 5, w - w * 2 / 5});
    }

    void EnsurePage() {
        // Only a blank window, with no page and no topic list, gets the start page; anything
        // already shown stays.
        if (Browser->source().isEmpty() && Chooser.empty()) ShowPage(QUrl(ToQ(File->StartPage())));
    }

    // The destructor body deletes the splitter holding the engine's widgets before this member is
    // destroyed, so the engine goes last.
    std::unique_ptr<THelpFile> File;
    QSplitter* Split = nullptr;
    QTabWidget* Tabs = nullptr;
    QHelpContentWidget* Contents = nullptr;
    QHelpIndexWidget* Index = nullptr;
    QLineEdit* IndexBox = nullptr;
    THelpBrowser* Browser = nullptr;
    std::string Chooser;
    // The window that receives the keyboard back when this one hides.
    QPointer<QWidget> Origin;
};

namespace {

// Empties when the window is deleted by ResetHelp or at shutdown, so the next Window() call builds
// a fresh one.
QPointer<THelpWindow> window;

THelpWindow& Window() {
    if (window) return *window;
    if (helpFile.empty()) throw EHelpError("This program has no help file.");
    // THelpFile throws before any window exists, so a failure leaves nothing stored and the next
    // call tries again.
    auto file = std::make_unique<THelpFile>(HelpCollectionOf(helpFile));
    window = new THelpWindow(std::move(file));
    // The window goes before the toolkit does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] { delete window.data(); });
    return *window;
}

}  // namespace

void HelpContents() {
    THelpWindow& w = Window();
    // Tab 0 is the contents, in the order the constructor added the tabs.
    w.Tabs->setCurrentIndex(0);
    // Always the start page, unlike HelpIndex, which keeps the page already shown.
    w.ShowPage(QUrl(ToQ(w.File->StartPage())));
    w.Present(w.Contents);
}

void HelpIndex(const std::string& key) {
    THelpWindow& w = Window();
    w.Tabs->setCurrentIndex(1);
    w.IndexBox->setText(ToQ(key));
    // setText emits textChanged only when the text changes; filtering here too covers a key equal
    // to the text already in the box.
    w.Index->filterIndices(ToQ(key));
    w.EnsurePage();
    w.Present(w.IndexBox);
}

void HelpKeyword(const std::string& keyword) {
    THelpWindow& w = Window();
    const std::vector<THelpLink> docs = w.File->DocumentsForKeyword(keyword);
    // A keyword with no pages opens the index with the keyword in its search box.
    if (docs.empty()) return HelpIndex(keyword);
    if (docs.size() == 1) {
        w.ShowPage(QUrl(ToQ(docs.front().Url)));
    } else {
        QList<QHelpLink> links;
        for (const THelpLink& d : docs) links.append({QUrl(ToQ(d.Url)), ToQ(d.Title)});
        w.ShowTopics(ToQ(keyword), links);
    }
    w.Present(w.Browser);
}

bool ui_internal::IsHelpWindow(const QWidget* w) { return w && w == window.data(); }

void CloseHelp() {
    if (window) window->hide();
}

// Deleting a null pointer does nothing, so this is harmless with no window.
void ResetHelp() { delete window.data(); }

void RemoveHelpCopy() {
    // The window and its engine are deleted before their files are removed.
    ResetHelp();
    std::error_code ec;
    // Errors removing the folder are ignored.
    fs::remove_all(UserHelpFolder(), ec);
}

THelpWindowState GetHelpWindowState() {
    THelpWindowState s;
    if (!window) return s;
    THelpWindow& w = *window;
    s.Exists = true;
    s.Visible = w.isVisible();
    s.Active = QApplication::activeWindow() == &w;
    static const char* const views[] = {"contents", "index", "search"};
    const int tab = w.Tabs->currentIndex();
    // Tab indexes 0, 1 and 2 map to the names in views; any other index gives an empty string.
    s.View = tab >= 0 && tab < 3 ? views[tab] : "";
    s.Page = FromQ(w.Browser->source().toString());
    s.Title = FromQ(w.Browser->documentTitle());
    s.IndexText = FromQ(w.IndexBox->text());
    s.Chooser = w.Chooser;
    return s;
}

/*
 * Lists the problem sets held by the shared document store and offers the buttons that open Quick
 * Problem or create a new set. Outlets come from the interface file, and loading titles the
 * buttons and fills the bottom bar. Each appearance registers this screen as the store's delegate
 * and reloads the list. The collection's count call copies the store's URLs into m_shownURLs, and
 * that copy is what cell filling, taps and deletes index into. Creating a set saves a new document
 * first and opens its screen only once the save succeeds.
 */
#include "problemsets/screens/MasterListViewController.h"

#include "platform/core/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ViewAnimation.h"
#include "problemsets/documents/ProblemListDocument.h"
#include "problemsets/playgrounds/QuickPlaygroundViewController.h"
#include "problemsets/screens/DeleteableCollectionViewCell.h"
#include "problemsets/screens/ProblemListViewController.h"
#include "problemsets/store/QVDocumentDataController.h"
#include "shell/container/ContainerViewController.h"
#include "shell/screens/ScreenFactory.h"

namespace zm {

namespace {

// A pressed cell grows by 5% over a tenth of a second and returns to normal at the same speed when
// released.
constexpr double kHighlightDuration = 0.1;
constexpr float kHighlightScale = 1.05f;
// Button titles may shrink to half their font size to fit the button's width.
constexpr float kTitleMinimumScale = 0.5f;
// Heights of the bottom bar, read through bottomViewHeight.
constexpr float kPhoneBottomViewHeight = 60;
constexpr float kTabletBottomViewHeight = 144;

// Accepts null, so callers can pass buttons whose outlets may be empty without checking first.
void fitTitleToWidth(ui::Button* button) {
    if (!button)
        return;
    button->titleLabel().setAdjustsFontSizeToFitWidth(true);
    button->titleLabel().setMinimumScaleFactor(kTitleMinimumScale);
}

} // namespace

// Null if the interface's root object is not a MasterListViewController.
std::shared_ptr<MasterListViewController> MasterListViewController::spawnFromXib() {
    return std::dynamic_pointer_cast<MasterListViewController>(zm::spawnFromXib(kInterfaceName, kInterfaceName));
}

std::shared_ptr<MasterListViewController> MasterListViewController::create() {
    return std::shared_ptr<MasterListViewController>(new MasterListViewController);
}

MasterListViewController::MasterListViewController() = default;

// Valid only while a shared_ptr owns this controller; create and spawnFromXib both return one.
std::shared_ptr<MasterListViewController> MasterListViewController::self() {
    return std::static_pointer_cast<MasterListViewController>(shared_from_this());
}

// The bottom bar and its three buttons are held weakly; the collection, its container and the top
// right button are held strongly. The base class connects its own outlets afterwards.
void MasterListViewController::connectOutlets(ui::Outlets& outlets) {
    outlets.strong("collectionView", m_collectionView);
    outlets.strong("topRightButton", m_topRightButton);
    outlets.weak("bottomView", m_bottomView);
    outlets.weak("homeButton", m_homeButton);
    outlets.strong("collectionViewContainerView", m_collectionViewContainerView);
    outlets.weak("quickProblemButton", m_quickProblemButton);
    outlets.weak("createProblemSetButton", m_createProblemSetButton);
    TopicViewController::connectOutlets(outlets);
}

// The returned lambdas capture a raw this, so they must not be called after the controller is
// gone. Names not listed here fall through to the base class.
std::function<void()> MasterListViewController::actionNamed(std::string_view name) {
    if (name == "hitHome:")
        return [this] { hitHome(); };
    if (name == "hitEdit:")
        return [this] { hitEdit(); };
    if (name == "hitQuickProblem:")
        return [this] { hitQuickProblem(); };
    if (name == "hitNewProblemSet:")
        return [this] { hitNewProblemSet(); };
    return TopicViewController::actionNamed(name);
}

void MasterListViewController::viewDidLoad() {
    TopicViewController::viewDidLoad();
    fitTitleToWidth(m_topRightButton.get());
    // Edit mode starts off, which matches the "Edit" title set in finishViewDidLoad.
    m_problemEditing = false;
    finishViewDidLoad();
}

void MasterListViewController::finishViewDidLoad() {
    if (const std::shared_ptr<ui::Button> home = homeButton())
        home->setTitle(core::localized("Topics"));
    if (m_topRightButton)
        m_topRightButton->setTitle(core::localized("Edit"));
    const std::shared_ptr<ui::Button> quick = quickProblemButton();
    const std::shared_ptr<ui::Button> create = createProblemSetButton();
    if (quick)
        quick->setTitle(core::localized("Quick Problem"));
    if (create)
        create->setTitle(core::localized("+ New Problem Set"));
    fitTitleToWidth(quick.get());
    fitTitleToWidth(create.get());
    // The blur strip goes into the bar before the buttons, so the buttons are added on top of it.
    fillBottomBar({quick, create});
}

// Does nothing without a bar, and skips any null button.
void MasterListViewController::fillBottomBar(std::initializer_list<std::shared_ptr<ui::Button>> buttons) {
    const std::shared_ptr<ui::View> bar = bottomView();
    if (!bar)
        return;
    if (std::shared_ptr<ui::ImageView> strip = blurBackgroundBottomPiece())
        bar->addSubview(std::move(strip));
    for (const std::shared_ptr<ui::Button>& button : buttons) {
        if (button)
            bar->addSubview(button);
    }
}

void MasterListViewController::viewWillAppear(bool animated) {
    TopicViewController::viewWillAppear(animated);
    // Whichever list of sets is shown hears of the store's changes, and starts from its list as it is.
    if (const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::shared())
        store->setDelegate(std::static_pointer_cast<QVDocumentListener>(self()));
    reloadCollection();
}

// 144 points on a tablet and 60 on a phone.
float MasterListViewController::bottomViewHeight() const {
    return ui::Device::current().isTablet() ? kTabletBottomViewHeight : kPhoneBottomViewHeight;
}

void MasterListViewController::hitHome() {
    if (const std::shared_ptr<ContainerViewController> container = containerVC())
        container->goHome();
}

void MasterListViewController::hitEdit() {
    // The reload lets every cell pick up the new editing flag in cellForItem.
    m_problemEditing = !m_problemEditing;
    if (m_topRightButton)
        m_topRightButton->setTitle(core::localized(m_problemEditing ? "Done" : "Edit"));
    reloadCollection();
}

void MasterListViewController::hitQuickProblem() {
    if (const std::shared_ptr<ContainerViewController> container = containerVC())
        container->zoomIntoTopicVC(QuickPlaygroundViewController::spawnFromXib());
}

void MasterListViewController::hitNewProblemSet() {
    const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::shared();
    // Without a store, or a URL from it, nothing is created and no alert is shown.
    const std::optional<std::filesystem::path> url = store ? store->createNewDocument() : std::nullopt;
    if (!url)
        return;
    std::shared_ptr<ProblemListDocument> document = ProblemListDocument::create(*url);
    // The callback holds the screen weakly, so it does not keep a closed screen alive and skips
    // the push once the screen is gone. It holds the store and document strongly so the failure
    // branch can still use them.
    const std::weak_ptr<MasterListViewController> weakSelf = self();
    document->save(documents::SaveOperation::ForCreating, [weakSelf, store, document](bool saved) {
        if (!saved) {
            // A set whose file was never written is not one.
            store->forgetDocumentURL(document->fileURL());
            const std::optional<core::Error>& error = document->lastError();
            // If the document recorded no error, the alert's message is empty.
            ui::AlertView::create("The Problem Set Cannot Be Made", error ? error->description : std::string(), {},
                                  "OK")
                ->show();
            return;
        }
        if (const std::shared_ptr<MasterListViewController> screen = weakSelf.lock())
            screen->pushSetScreen(document);
    });
}

// Gives up silently if there is no container or the screen fails to spawn.
void MasterListViewController::pushSetScreen(std::shared_ptr<ProblemListDocument> document) {
    const std::shared_ptr<ContainerViewController> container = containerVC();
    const std::shared_ptr<ProblemListViewController> screen = ProblemListViewController::spawnFromXib();
    if (!container || !screen)
        return;
    // Taking a document not yet read loads the screen, whose bottom bar asks the container for its strip.
    screen->setContainerVC(container);
    screen->setDocument(std::move(document));
    container->pushTopicVC(screen);
}

// The row indexes m_shownURLs, the list as it stood at the last reload, not the store's current
// list. Rows out of range are ignored.
void MasterListViewController::deleteMeAtIndex(unsigned row) {
    const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::shared();
    if (!store || row >= m_shownURLs.size())
        return;
    const size_t before = store->documentURLs().size();
    store->deleteDocumentAtURL(m_shownURLs[row]);
    // The list is reloaded only if the store's count actually dropped, so a delete that fails
    // leaves the list as shown.
    if (store->documentURLs().size() < before)
        reloadCollection();
    // Deleting the last set while editing leaves edit mode, which also sets the title back to
    // "Edit" and reloads.
    if (store->documentURLs().empty() && m_problemEditing)
        hitEdit();
}

void MasterListViewController::documentListUpdated() {
    reloadCollection();
}

void MasterListViewController::reloadCollection() {
    if (m_collectionView)
        m_collectionView->reloadData();
}

// Zero when there is no shared store.
size_t MasterListViewController::totalRows() {
    const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::shared();
    return store ? store->documentURLs().size() : 0;
}

// Each reload copies the store's list again, so cells and taps use the same list this count came
// from. The section is ignored.
int MasterListViewController::numberOfItems(ui::CollectionView&, int) {
    const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::shared();
    m_shownURLs = store ? store->documentURLs() : std::vector<std::filesystem::path>();
    return int(totalRows());
}

std::shared_ptr<ui::CollectionViewCell> MasterListViewController::cellForItem(ui::CollectionView& collectionView,
                                                                              const ui::IndexPath& indexPath) {
    std::shared_ptr<ui::CollectionViewCell> cell = collectionView.dequeueReusableCell(kCellIdentifier, indexPath);
    const auto deleteable = std::dynamic_pointer_cast<DeleteableCollectionViewCell>(cell);
    // A dequeued cell that is not a DeleteableCollectionViewCell, or whose row is outside the
    // list, is returned unfilled.
    if (!deleteable || indexPath.item < 0 || size_t(indexPath.item) >= m_shownURLs.size())
        return cell;
    if (auto* name = dynamic_cast<ui::Label*>(cell->viewWithTag(kNameTag)))
        name->setText(QVDocument::displayNameFromURL(m_shownURLs[size_t(indexPath.item)]));
    // The cell gets this controller as its DeleteMe delegate, along with its row and the current
    // edit mode.
    deleteable->setDelegate(std::static_pointer_cast<DeleteMe>(self()));
    deleteable->setMyIndex(unsigned(indexPath.item));
    deleteable->setEditing(m_problemEditing);
    return cell;
}

// Taps outside the list are ignored. The document is created from the URL here and read by the set
// screen.
void MasterListViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
    if (indexPath.item < 0 || size_t(indexPath.item) >= m_shownURLs.size())
        return;
    pushSetScreen(ProblemListDocument::create(m_shownURLs[size_t(indexPath.item)]));
}

void MasterListViewController::didHighlightItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    if (const std::shared_ptr<ui::CollectionViewCell> cell = collectionView.cellForItem(indexPath)) {
        ui::animate({.duration = kHighlightDuration}, [&] {
            cell->setTransform(core::AffineTransform::makeScale(kHighlightScale, kHighlightScale));
        });
    }
}

void MasterListViewController::didUnhighlightItem(ui::CollectionView& collectionView,
                                                  const ui::IndexPath& indexPath) {
    if (const std::shared_ptr<ui::CollectionViewCell> cell = collectionView.cellForItem(indexPath))
        ui::animate({.duration = kHighlightDuration}, [&] { cell->setTransform({}); });
}

} // namespace zm

#include "vcl/Classes.h"

#include <gtest/gtest.h>

#include "VclTestClasses.h"

namespace {

// Records its destruction and what its owner looked like at that moment.
std::vector<std::string>* gDestroyed = nullptr;

class TTLogged : public TComponent {
    QBR_CLASS(TTLogged, TComponent)
public:
    TTLogged(TComponent* owner, const std::string& name) : TComponent(owner) { SetName(name); }
    ~TTLogged() override {
        if (gDestroyed != nullptr) {
            std::string entry = Name();
            if (ComponentState().Contains(csDestroying)) entry += "*";
            gDestroyed->push_back(entry);
        }
    }
};
QBR_IMPLEMENT_CLASS(TTLogged);

class Ownership : public ::testing::Test {
protected:
    Ownership() { gDestroyed = &FDestroyed; }
    ~Ownership() override { gDestroyed = nullptr; }
    std::vector<std::string> FDestroyed;
};

TEST_F(Ownership, OwnerFreesItsComponentsLastInsertedFirst) {
    auto* owner = new TTLogged(nullptr, "Owner");
    new TTLogged(owner, "A");
    auto* b = new TTLogged(owner, "B");
    new TTLogged(b, "B1");
    new TTLogged(owner, "C");
    ASSERT_EQ(owner->ComponentCount(), 3);
    delete owner;
    // The owner's own destructor body runs first; then the base frees the owned components, last
    // inserted first, each already marked as being destroyed.
    EXPECT_EQ(FDestroyed, (std::vector<std::string>{"Owner", "C*", "B*", "B1*", "A*"}));
}

TEST_F(Ownership, AComponentFreedAloneLeavesItsOwner) {
    TComponent owner(nullptr);
    auto* a = new TTLogged(&owner, "A");
    auto* b = new TTLogged(&owner, "B");
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.FindComponent("A"), nullptr);
    EXPECT_EQ(b->ComponentIndex(), 0);
    EXPECT_EQ(FDestroyed, std::vector<std::string>{"A"});  // not marked: its owner lives on
}

TEST_F(Ownership, InsertMovesAComponentBetweenOwners) {
    TComponent first(nullptr), second(nullptr);
    auto* a = new TTLogged(&first, "A");
    second.InsertComponent(a);
    EXPECT_EQ(a->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.FindComponent("a"), a);
    second.RemoveComponent(a);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(second.ComponentCount(), 0);
    delete a;
    // A component cannot own itself or the chain above it.
    TComponent top(nullptr);
    auto* mid = new TComponent(&top);
    EXPECT_THROW(mid->InsertComponent(&top), EComponentError);
    EXPECT_THROW(mid->InsertComponent(mid), EComponentError);
    EXPECT_EQ(mid->Owner(), &top);
}

TEST(ComponentNames, ValidityAndUniquenessAmongTheOwnersComponents) {
    struct Case {
        const char* name;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"Button1", nullptr},
        {"_private", nullptr},
        {"", nullptr},
        {"1Button", "'1Button' is not a valid component name"},
        {"my button", "'my button' is not a valid component name"},
        {"a-b", "'a-b' is not a valid component name"},
        {"Form1.Button1", "'Form1.Button1' is not a valid component name"},
        {"Grüße", "'Grüße' is not a valid component name"},
        {"Existing", "A component named Existing already exists"},
        {"EXISTING", "A component named EXISTING already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComponent owner(nullptr);
        (new TComponent(&owner))->SetName("Existing");
        auto* comp = new TComponent(&owner);
        comp->SetName("Before");
        if (c.error == nullptr) {
            comp->SetName(c.name);
            EXPECT_EQ(comp->Name(), c.name);
        } else {
            try {
                comp->SetName(c.name);
                ADD_FAILURE() << "no exception";
            } catch (const EComponentError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            EXPECT_EQ(comp->Name(), "Before");
        }
    }
}

TEST(ComponentNames, RenamingInLetterCaseAndUnownedDuplicates) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("Button1");
    a->SetName("BUTTON1");  // the same component: allowed
    EXPECT_EQ(owner.FindComponent("button1"), a);
    // Components without an owner may share names; joining an owner checks.
    TComponent loose(nullptr);
    loose.SetName("Button1");
    EXPECT_THROW(owner.InsertComponent(&loose), EComponentError);
    EXPECT_EQ(loose.Owner(), nullptr);
    // Unnamed components never collide and are never found.
    new TComponent(&owner);
    new TComponent(&owner);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(Notification, OwnerAndSiblingsHearOfInsertAndRemove) {
    TTWatcher owner(nullptr);
    auto* sibling = new TTWatcher(nullptr);
    sibling->SetName("Sibling");
    owner.InsertComponent(sibling);
    auto* b = new TComponent(nullptr);
    b->SetName("B");
    owner.InsertComponent(b);
    delete b;
    EXPECT_EQ(owner.FLog, (std::vector<std::string>{"insert Sibling", "insert B", "remove B"}));
    EXPECT_EQ(sibling->FLog, (std::vector<std::string>{"insert B", "remove B"}));
}

TEST(Notification, FreeNotificationLinksWorkBothWays) {
    TTForm form(nullptr);
    auto* outside = new TTButton(nullptr);  // not owned by the form
    outside->SetName("Outside");
    form.FActiveControl = outside;
    form.FreeNotification(outside);
    delete outside;
    EXPECT_EQ(form.FActiveControl, nullptr);

    // The link is mutual: whichever goes first tells the other, which forgets it, so nothing
    // reaches a freed component later. A removed link tells nobody.
    auto* watcher = new TTWatcher(nullptr);
    watcher->SetName("Watcher");
    TTWatcher other(nullptr);
    other.SetName("Other");
    watcher->FreeNotification(&other);
    EXPECT_TRUE(watcher->ComponentState().Contains(csFreeNotification));
    delete watcher;
    {
        TTWatcher third(nullptr);
        third.SetName("Third");
        other.FreeNotification(&third);
        other.RemoveFreeNotification(&third);
    }
    EXPECT_EQ(other.FLog, std::vector<std::string>{"remove Watcher"});
}

TEST(Notification, FreeNotificationTellsTheWatcherOfTheFreedComponent) {
    TTWatcher watcher(nullptr);
    auto* target = new TComponent(nullptr);
    target->SetName("Target");
    target->FreeNotification(&watcher);
    target->FreeNotification(&watcher);  // linking twice notifies once
    delete target;
    EXPECT_EQ(watcher.FLog, std::vector<std::string>{"remove Target"});
}

// Reports the class its owner sees when it is removed.
class TTWhole : public TComponent {
    QBR_CLASS(TTWhole, TComponent)
public:
    TTWhole(TComponent* owner, bool early) : TComponent(owner), FEarly(early) {}
    ~TTWhole() override {
        if (FEarly) BeforeDestruction();
    }
    bool FEarly;
};
QBR_IMPLEMENT_CLASS(TTWhole);

class TTClassWatcher : public TComponent {
    QBR_CLASS(TTClassWatcher, TComponent)
public:
    using TComponent::TComponent;
    ~TTClassWatcher() override { BeforeDestruction(); }
    std::vector<std::string> FSeen;
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove) FSeen.push_back(component->ClassName());
    }
};
QBR_IMPLEMENT_CLASS(TTClassWatcher);

TEST(Notification, BeforeDestructionLetsTheOwnerSeeTheWholeComponent) {
    TTClassWatcher owner(nullptr);
    delete new TTWhole(&owner, true);
    delete new TTWhole(&owner, false);
    EXPECT_EQ(owner.FSeen, (std::vector<std::string>{"TTWhole", "TComponent"}));
}

TEST(ComponentState, DesigningSpreadsAndLoadingEnds) {
    TComponent owner(nullptr);
    auto* child = new TComponent(&owner);
    owner.SetDesigning(true);
    EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
    auto* late = new TComponent(&owner);  // joins a designing owner
    EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
    EXPECT_TRUE(child->ComponentState().Contains(csDesigning));

    owner.BeginLoading();
    EXPECT_TRUE(owner.ComponentState().Contains(csLoading));
    owner.Loaded();
    EXPECT_FALSE(owner.ComponentState().Contains(csLoading));
    EXPECT_FALSE(owner.ComponentState().Contains(csReading));
}

TEST(Components, IndexOutOfRangeIsAnError) {
    TComponent owner(nullptr);
    EXPECT_THROW(owner.Components(0), EComponentError);
    new TComponent(&owner);
    EXPECT_THROW(owner.Components(-1), EComponentError);
    EXPECT_NO_THROW(owner.Components(0));
}

// ---------------------------------------------------------------------------------------------

class Collections : public ::testing::Test {
protected:
    Collections() : FColl(TTColumn::ClassInfo) {
        FColl.OnChange = [this](TObject*) { ++FChanges; };
    }
    TTColumn* Add(const std::string& caption) {
        auto* c = static_cast<TTColumn*>(FColl.Add());
        c->FCaption = caption;
        return c;
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> r;
        for (int i = 0; i < FColl.Count(); ++i) r.push_back(static_cast<TTColumn*>(FColl.Items(i))->FCaption);
        return r;
    }
    TCollection FColl;
    int FChanges = 0;
};

TEST_F(Collections, AddMoveDeleteAndIds) {
    TTColumn* a = Add("A");
    TTColumn* b = Add("B");
    TTColumn* c = Add("C");
    EXPECT_EQ(b->Index(), 1);
    c->SetIndex(0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "A", "B"}));
    c->SetIndex(99);  // clamped to the end
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C"}));
    delete b;  // an item freed alone leaves its collection
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
    TTColumn* d = Add("D");
    EXPECT_EQ(d->ID(), 3);
    EXPECT_EQ(FColl.FindItemID(a->ID()), a);
    EXPECT_EQ(FColl.FindItemID(d->ID()), d);
    EXPECT_EQ(FColl.FindItemID(1), nullptr);  // B's id is not reused
    FColl.Delete(0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "D"}));
    EXPECT_THROW(FColl.Delete(5), EComponentError);
    TCollectionItem* inserted = FColl.Insert(1);
    EXPECT_EQ(inserted->Index(), 1);
    FColl.Clear();
    EXPECT_EQ(FColl.Count(), 0);
}

TEST_F(Collections, UpdatesBatchChangeEvents) {
    FColl.BeginUpdate();
    Add("A");
    Add("B");
    EXPECT_EQ(FChanges, 0);
    FColl.EndUpdate();
    EXPECT_EQ(FChanges, 1);
    Add("C");
    EXPECT_EQ(FChanges, 2);
}

TEST_F(Collections, AssignCopiesItemsByProperties) {
    Add("A")->FWidth = 10;
    Add("B")->FWidth = 20;
    TCollection copy(TTColumn::ClassInfo);
    copy.Assign(&FColl);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<TTColumn*>(copy.Items(1))->FCaption, "B");
    EXPECT_EQ(static_cast<TTColumn*>(copy.Items(1))->FWidth, 20);
    EXPECT_NE(copy.Items(0), FColl.Items(0));
}

TEST(Assign, UnrelatedClassesRaiseConvertError) {
    TFont font;
    TCollection coll(TTColumn::ClassInfo);
    try {
        font.Assign(&coll);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TCollection to a TFont");
    }
}

}  // namespace

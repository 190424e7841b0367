// The owner of a COM reference: one Release for each reference it was given,
// whichever way it lets go, and none for a reference it handed on.
#include "common/win32/owners.h"

#include <gtest/gtest.h>

#include <unknwn.h>

#include <utility>

namespace {

// A COM object of the test's own that counts its references.
class Counted final : public IUnknown {
public:
    ULONG references = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST(UniqueComPtrTest, ReleasesEachReferenceOnceAndNoneItHandedOn) {
    Counted object;
    {
        UniqueComPtr<IUnknown> first;
        ASSERT_EQ(object.QueryInterface(IID_IUnknown, first.PutVoid()), S_OK);
        EXPECT_EQ(object.references, 2u);

        UniqueComPtr<IUnknown> second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(object.references, 2u) << "handing a reference on releases nothing";

        // Filling an owner again lets go of the reference it held.
        ASSERT_EQ(object.QueryInterface(IID_IUnknown, second.PutVoid()), S_OK);
        EXPECT_EQ(object.references, 2u);
        EXPECT_EQ(second.Get(), &object);
    }
    EXPECT_EQ(object.references, 1u) << "the owner's last reference went with it";
}

TEST(UniqueComPtrTest, AFailedCallLeavesNothingToRelease) {
    Counted object;
    {
        UniqueComPtr<IUnknown> owner;
        ASSERT_EQ(object.QueryInterface(IID_IUnknown, owner.PutVoid()), S_OK);
        EXPECT_EQ(object.QueryInterface(IID_IClassFactory, owner.PutVoid()), E_NOINTERFACE);
        EXPECT_FALSE(owner);
        EXPECT_EQ(object.references, 1u);
    }
    EXPECT_EQ(object.references, 1u);
}

}  // namespace

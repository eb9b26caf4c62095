#include "object/object_base.h"

#include "object/object_manager.h"

// The name is copied first: a receiver may rename things while it is being notified.
void CObjectBase::SendToDriven() {
    const std::string name = driveName;
    for (CObjectBase* target : CObjectManager::Instance()->FindByName(name)) {
        target->Receive(this, "");
    }
}

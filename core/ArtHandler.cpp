#include "core/ArtHandler.h"

namespace Tandry::GameTools {

ArtHandler& ArtHandler::Instance() {
    static ArtHandler instance;
    return instance;
}

}  // namespace Tandry::GameTools

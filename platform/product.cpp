/*
 * Defines the product strings from build macros, which must expand to string literals.
 */
#include "platform/product.h"

namespace platform {

const std::string g_strProductName = CORVANE_PRODUCT_NAME;
const std::string g_strProductVersion = std::string("Version ") + CORVANE_PRODUCT_VERSION;
const std::string g_strVersionNumber = CORVANE_PRODUCT_VERSION;

} // namespace platform

// Stand-in until the advertising stand-in lands: no advertising objects.
#include "ads/ad_standin.h"
namespace quill {
void begin_ad_standin(engine::context&, std::string_view) {}
}  // namespace quill

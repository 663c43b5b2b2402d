#include "herd/container.h"

namespace tovanel::herd {

namespace {

constexpr std::string_view kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZip = "PK\x03\x04";

} // namespace

bool ContainerOpen(std::string_view head) {
    if (head.size() >= kContainerHeadBytes)
        return false;
    if (head.size() < kOle.size() && kOle.starts_with(head))
        return true;
    return head.size() < kZip.size() ? kZip.starts_with(head) : head.starts_with(kZip);
}

TContainer RecognizeContainer(std::string_view head) {
    if (head.starts_with(kOle))
        return TContainer::Workbook;
    if (!head.starts_with(kZip))
        return TContainer::Text;
    // A zip's local header: the name's length at 26, little-endian, the name at 30.
    constexpr std::size_t kNameAt = 30;
    if (head.size() < kNameAt)
        return TContainer::Zip;
    const std::size_t length =
        static_cast<unsigned char>(head[26]) | static_cast<std::size_t>(static_cast<unsigned char>(head[27])) << 8;
    const std::string_view name = head.substr(kNameAt, length);
    // An Office Open XML file starts with its content types or its parts; an OpenDocument file with its mimetype.
    for (const std::string_view first : {"[Content_Types].xml", "mimetype", "_rels/", "docProps/", "xl/"})
        if (name.starts_with(first))
            return TContainer::Workbook;
    return TContainer::Zip;
}

} // namespace tovanel::herd

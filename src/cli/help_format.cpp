#include "cli/help_format.h"

#include "core/text.h"
#include "lang/message.h"

#include <algorithm>
#include <regex>

namespace tovanel::cli {

using lang::Format;
using lang::Tr;

namespace {

// The widest name column that still leaves a description room on one line.
constexpr std::size_t kMostNameWidth = 30;

} // namespace

std::string ValueName(const CLI::Option *option) {
    const std::string name = option->get_type_name();
    return name.substr(0, name.find(':'));
}

THelpFormatter::THelpFormatter() {
    label("Usage", Tr("Usage"));
    label("OPTIONS", Tr("OPTIONS"));
    label("SUBCOMMAND", Tr("COMMAND"));
    label("Positionals", Tr("Arguments"));
}

std::string THelpFormatter::NameColumn(const CLI::Option *option, bool positional) {
    if (positional)
        return option->get_name(true, false);
    std::string name = option->get_name(false, true);
    if (option->get_type_size() != 0)
        name += " " + ValueName(option);
    return name;
}

std::string THelpFormatter::make_option(const CLI::Option *option, bool positional) const {
    std::string description = option->get_description();
    for (const CLI::Option *needed : option->get_needs()) {
        const std::string name = needed->get_name();
        if (description.find(name) == std::string::npos)
            description += " " + Format(Tr("(with %s)"), name);
    }
    // CLI11's range validator describes itself as "INT in [LOW - HIGH]".
    static const std::regex range(R"(\[(-?[0-9]+) - (-?[0-9]+)\])");
    std::smatch bounds;
    const std::string type = option->get_type_name();
    if (std::regex_search(type, bounds, range))
        description += " " + Format(Tr("(%s to %s)"), bounds[1].str(), bounds[2].str());

    std::string line = "  " + NameColumn(option, positional);
    const std::size_t width = core::Utf8Length(line);
    if (width + 1 >= get_column_width())
        line += "\n" + std::string(get_column_width(), ' ');
    else
        line += std::string(get_column_width() - width, ' ');
    return line + description + "\n";
}

std::size_t THelpFormatter::NameWidth(const CLI::App &app) {
    std::size_t width = 0;
    for (const CLI::Option *option : app.get_options()) {
        const std::size_t name = core::Utf8Length(NameColumn(option, option->get_positional()));
        if (name + 4 <= kMostNameWidth)
            width = std::max(width, name + 4);
    }
    for (const CLI::App *sub : app.get_subcommands({}))
        width = std::max(width, NameWidth(*sub));
    return width;
}

void UseHelpFormatter(CLI::App &app) {
    auto formatter = std::make_shared<THelpFormatter>();
    formatter->column_width(THelpFormatter::NameWidth(app));
    app.formatter(formatter);
    for (CLI::App *sub : app.get_subcommands({})) {
        sub->formatter(formatter);
        sub->group(Tr("Commands"));
        // CLI11 gives a subcommand its help flag before the options' group.
        if (CLI::Option *help = sub->get_help_ptr())
            help->group(Tr("Options"));
    }
}

} // namespace tovanel::cli

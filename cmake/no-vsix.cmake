# Run by cpack before it packs, in a configuration that does not build the VS Code extension:
# a package without it is refused.
message(FATAL_ERROR "the packages carry the VS Code extension: configure with "
                    "-DZARVEL_VSCODE_EXTENSION=ON (it is built with npm)")

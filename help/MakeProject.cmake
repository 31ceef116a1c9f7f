# Writes the help project (the input of the toolkit's help generator) from
# its template and the pages: the template holds the table of contents;
# the keyword index and the list of files come from the pages themselves.
# A page names its keywords where the text they lead to starts, as an
# anchor with the keywords in its title, "|" between them:
#
#   <a name="open" title="Open|Open dialog"></a>
#
# The pages are copied beside the project, where the generator looks for
# them.
#
# Run as: cmake -DPAGES=<folder> -DTEMPLATE=<file> -DOUTPUT=<file> -P MakeProject.cmake
file(GLOB pages RELATIVE ${PAGES} ${PAGES}/*.html)
file(GLOB styles RELATIVE ${PAGES} ${PAGES}/*.css)
list(SORT pages)
set(HELP_KEYWORDS "")
set(HELP_FILES "")
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
foreach(page ${pages} ${styles})
  string(APPEND HELP_FILES "      <file>${page}</file>\n")
  configure_file(${PAGES}/${page} ${out_dir}/${page} COPYONLY)
endforeach()
foreach(page ${pages})
  file(READ ${PAGES}/${page} text)
  string(REGEX MATCHALL "<a name=\"[^\"]+\" title=\"[^\"]+\">" anchors "${text}")
  foreach(anchor ${anchors})
    string(REGEX REPLACE "^<a name=\"([^\"]+)\" title=\"([^\"]+)\">$" "\\1" name "${anchor}")
    string(REGEX REPLACE "^<a name=\"([^\"]+)\" title=\"([^\"]+)\">$" "\\2" words "${anchor}")
    string(REPLACE "|" ";" words "${words}")
    foreach(word ${words})
      string(APPEND HELP_KEYWORDS "      <keyword name=\"${word}\" ref=\"${page}#${name}\"/>\n")
    endforeach()
  endforeach()
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)

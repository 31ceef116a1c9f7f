# Toolkit modules the forms, dialogs and single-instance units need beyond
# the widgets: local sockets and the print dialog.
target_link_libraries(platform_ui PRIVATE Qt6::Network Qt6::PrintSupport)

#pragma once

// Makes the framework's components (Reset, NodePool) known to templates and the scene file.
void RegisterFrameworkComponents();

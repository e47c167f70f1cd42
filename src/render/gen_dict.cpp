/*
 * Writes _dict.c and _dict.h from the project's variable list. The list is read once, and both
 * files walk it in the same order. ConstDefine decides what each tag gets: 0 gives a record only,
 * 1 gives a #define only, and any other value gives both. The table and the binding function take
 * only tags that have a record and are neither constants nor handles.
 */
#include "render/gen_dict.h"

#include "project/uFStrings.h"
#include "project/uIOItem.h"
#include "project/uProject.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <vector>

namespace {

std::vector<const TIOItem*> tagList(TProject& AProject)
{
    // GetVarList fills name and item pairs, and the tags keep that order.
    TItemList vars;
    AProject.GetVarList(vars);
    std::vector<const TIOItem*> tags;
    for (const auto& [name, item] : vars)
        tags.push_back(static_cast<const TIOItem*>(item));
    return tags;
}

bool hasRecord(const TIOItem& tag) { return tag.ConstDefine != 1; }
// A tag the runtime walks: a variable that is neither a constant nor a handle.
bool inTable(const TIOItem& tag) { return hasRecord(tag) && !tag.VarIsConst() && !tag.VarIsHandle(); }
// Virtual tags get 2 and all others 0. The flag is the sixth field in both record forms.
int kindFlag(const TIOItem& tag) { return tag.IOType == ioVirtual ? 2 : 0; }

// A model of CPU type 3 keeps a shorter record per tag.
void addRecords(TFStrings& c, const std::vector<const TIOItem*>& tags, int ACPUType)
{
    // CPU type 3 writes seven fields without SourceType and ForceWrite. Every other type writes
    // nine.
    const bool shortRecord = ACPUType == 3;
    for (const TIOItem* tag : tags) {
        if (!hasRecord(*tag))
            continue;
        if (shortRecord)
            c.Add(QStringLiteral("HVAR %s = {%d, 0, 0, 0, 0, %d, 0};"), tag->IOName, tag->DefaultValue, kindFlag(*tag));
        else
            c.Add(QStringLiteral("HVAR %s = {%d, 0, %d, 0, 0, %d, %d, 0, 0};"), tag->IOName, tag->DefaultValue,
                  tag->SourceType, kindFlag(*tag), tag->ForceWrite);
    }
}

// The table of variables; returns how many it lists.
int addTable(TFStrings& c, const std::vector<const TIOItem*>& tags)
{
    // When the project has no tags at all, a one-element zero table keeps __var_table defined.
    if (tags.empty()) {
        c.Add(QStringLiteral("const PVAR __var_table[1]={0};"));
        return 0;
    }
    // n counts only the listed tags and becomes the value __var_count returns.
    int n = 0;
    c.NewLine();
    c.Add(QStringLiteral("const PVAR __var_table[]={"));
    for (const TIOItem* tag : tags)
        if (inTable(*tag)) {
            c.Add(QStringLiteral("  &%s,"), tag->IOName);
            ++n;
        }
    c.Add(QStringLiteral("};"));
    return n;
}

void addBindings(TFStrings& c, const std::vector<const TIOItem*>& tags)
{
    c.Add(QStringLiteral("void passDataThruBindingOnChange()"));
    c.Add(QStringLiteral("{"));
    for (const TIOItem* tag : tags)
        if (inTable(*tag) && !tag->IOBinding.isEmpty()) {
            c.Add(QStringLiteral("  if ( VAR_IS_CHANGED(%s) )"), tag->IOName);
            c.Add(QStringLiteral("     VAR_WRITE_DEVICE(%s, VAR_VALUE(%s));"), tag->IOBinding, tag->IOName);
            c.NewLine();
        }
    c.Add(QStringLiteral("}"));
    c.NewLine();
}

void writeDictC(const TRenderContext& AContext, const std::vector<const TIOItem*>& tags)
{
    TFStrings c;
    c.Add(QStringLiteral("#include \"velmaris.h\""));
    c.NewLine();
    addRecords(c, tags, AContext.Profile.CPUType);
    const int n = addTable(c, tags);
    c.NewLine();
    c.Add(QStringLiteral("int __var_count() { return %d; }"), n);
    c.NewLine();
    addBindings(c, tags);
    c.SaveToFile(OutputFilePath(AContext, QStringLiteral("_dict.c")));
}

void writeDictH(const TRenderContext& AContext, const std::vector<const TIOItem*>& tags)
{
    TFStrings h;
    h.Add(QStringLiteral("#ifndef __DICT_H"));
    h.Add(QStringLiteral("#define __DICT_H"));
    h.NewLine();
    // Each tag with a record gets an #undef that drops any macro of the same name, then its extern
    // HVAR declaration.
    for (const TIOItem* tag : tags)
        if (hasRecord(*tag)) {
            h.Add(QStringLiteral("#undef %s"), tag->IOName);
            h.Add(QStringLiteral("extern HVAR %s;"), tag->IOName);
        }
    h.NewLine();
    for (const TIOItem* tag : tags)
        if (tag->ConstDefine != 0)
            h.Add(QStringLiteral("#define %s %d"), tag->IOName, tag->DefaultValue);
    h.NewLine();
    TItemList handles;
    // Handles come from GetHandleList and are declared as extern HANDLE, each with an #undef
    // first.
    AContext.Project->GetHandleList(handles);
    for (const auto& [name, item] : handles) {
        h.Add(QStringLiteral("#undef %s"), name);
        h.Add(QStringLiteral("extern HANDLE %s;"), name);
    }
    h.NewLine();
    h.Add(QStringLiteral("extern const PVAR __var_table[];"));
    h.Add(QStringLiteral("extern void passDataThruBindingOnChange();"));
    h.NewLine();
    h.NewLine();
    h.Add(QStringLiteral("#endif"));
    h.SaveToFile(OutputFilePath(AContext, QStringLiteral("_dict.h")));
}

} // namespace

void WriteDict(const TRenderContext& AContext)
{
    const std::vector<const TIOItem*> tags = tagList(*AContext.Project);
    writeDictC(AContext, tags);
    writeDictH(AContext, tags);
}

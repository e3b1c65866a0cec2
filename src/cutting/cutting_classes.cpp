/*
 * Describes the records of the cutting model to the meta layer: how an empty one is created, which
 * record it extends and which members it exposes under which names. Each build method names its
 * ancestor first and then only the members the record adds, so inherited ones such as a sheet's
 * width come from the ancestor's descriptor. The descriptors refer to one another through their
 * field types and form a graph with cycles, which registerClasses enters from a few roots. Shared
 * pointers mark the owning direction of a link and weak ones the way back.
 */
#include "cutting/cutting_classes.h"

namespace qz::cutting {

using meta::BoolClass;
using meta::DoubleClass;
using meta::IntClass;
using meta::SPClass;
using meta::StringClass;
using meta::WPClass;
using persistence::IdSupportClass;

// The first three calls name roots: each other record of the model is an ancestor or a field type
// of one of them, directly or through further records. A new record that nothing refers to has to
// be named here as well.
void registerClasses() {
    PatternBatchClass::instance();
    TaskClass::instance();
    SheetBatchSchemeClass::instance();
    // These three vector types are no field of a record described here, so no build method would
    // lead to them. The vector of shared part batches is different: Task and Pattern name it.
    meta::VectorClass<PatternBatchClass>::instance();
    meta::VectorClass<PartBatchSchemeClass>::instance();
    meta::VectorClass<meta::SPClass<SheetBatchSchemeClass>>::instance();
}

void* PanelClass::newInstance() const { return new Panel(); }
void PanelClass::build() {
    addAncestor<IdSupportClass>();
    addField<DoubleClass>(L"width", &Panel::width);
    addField<DoubleClass>(L"height", &Panel::height);
}

// PanelScheme lists width and height itself, since it shares no ancestor with Panel beyond
// IdSupport; the two pairs are independent of each other.
void* PanelSchemeClass::newInstance() const { return new PanelScheme(); }
void PanelSchemeClass::build() {
    addAncestor<IdSupportClass>();
    addField<DoubleClass>(L"width", &PanelScheme::width);
    addField<DoubleClass>(L"height", &PanelScheme::height);
}

void* SheetClass::newInstance() const { return new Sheet(); }
void SheetClass::build() {
    addAncestor<PanelClass>();
    // A sheet owns its scheme, while the scheme points back with a weak pointer (its field
    // "sheet"). Two shared pointers would keep both alive for ever.
    addField<SPClass<SheetSchemeClass>>(L"sheetScheme", &Sheet::sheetScheme);
    addField<BoolClass>(L"rightEdge", &Sheet::rightEdge);
    addField<BoolClass>(L"bottomEdge", &Sheet::bottomEdge);
    addField<StringClass>(L"label", &Sheet::label);
}

void* PartClass::newInstance() const { return new Part(); }
void PartClass::build() {
    addAncestor<PanelClass>();
    addField<SPClass<PartSchemeClass>>(L"partScheme", &Part::partScheme);
    // Tells which of a scheme's two orientations this part is; the scheme refers to them
    // separately as "part" and "rotatedPart".
    addField<BoolClass>(L"rotated", &Part::rotated);
}

void* PartSchemeClass::newInstance() const { return new PartScheme(); }
void PartSchemeClass::build() {
    addAncestor<PanelSchemeClass>();
    // The reference to itself has to be weak: a shared one would stop the scheme from ever being
    // freed.
    addField<WPClass<PartSchemeClass>>(L"thisWP", &PartScheme::thisWP);
    addField<StringClass>(L"label", &PartScheme::label);
    addField<StringClass>(L"name", &PartScheme::name);
    addField<BoolClass>(L"rotable", &PartScheme::rotable);
    // The name and the member differ on purpose of the lookup: "part" stands for cachedPart. The
    // member can be renamed freely, the string cannot without losing the match with stored data.
    addField<WPClass<PartClass>>(L"part", &PartScheme::cachedPart);
    addField<WPClass<PartClass>>(L"rotatedPart", &PartScheme::cachedRotatedPart);
}

void* SheetSchemeClass::newInstance() const { return new SheetScheme(); }
void SheetSchemeClass::build() {
    addAncestor<PanelSchemeClass>();
    addField<WPClass<SheetSchemeClass>>(L"thisWP", &SheetScheme::thisWP);
    addField<StringClass>(L"label", &SheetScheme::label);
    addField<BoolClass>(L"rightEdge", &SheetScheme::rightEdge);
    addField<BoolClass>(L"bottomEdge", &SheetScheme::bottomEdge);
    // Leads on to the tool through two shared pointers, so a sheet scheme keeps the policy and the
    // tool it is cut with alive.
    addField<SPClass<SheetCutPolicyClass>>(L"cutPolicy", &SheetScheme::cutPolicy);
    addField<WPClass<SheetClass>>(L"sheet", &SheetScheme::cachedSheet);
    addField<IntClass>(L"rubricId", &SheetScheme::rubricId);
}

void* SheetCutPolicyClass::newInstance() const { return new SheetCutPolicy(); }
void SheetCutPolicyClass::build() {
    addAncestor<IdSupportClass>();
    addField<SPClass<ToolClass>>(L"tool", &SheetCutPolicy::tool);
}

void* PartBatchSchemeClass::newInstance() const { return new PartBatchScheme(); }
void PartBatchSchemeClass::build() {
    addAncestor<IdSupportClass>();
    addField<SPClass<PartSchemeClass>>(L"partScheme", &PartBatchScheme::partScheme);
    // The builder counts this down while it places parts and up again when it takes a trial cut
    // back, so during a search it means the parts still open.
    addField<IntClass>(L"quantity", &PartBatchScheme::quantity);
}

void* SheetBatchSchemeClass::newInstance() const { return new SheetBatchScheme(); }
void SheetBatchSchemeClass::build() {
    addAncestor<IdSupportClass>();
    addField<SPClass<SheetSchemeClass>>(L"sheetScheme", &SheetBatchScheme::sheetScheme);
    addField<IntClass>(L"quantity", &SheetBatchScheme::quantity);
}

void* TaskClass::newInstance() const { return new Task(); }
void TaskClass::build() {
    addAncestor<IdSupportClass>();
    // The elements are pointers, so reordering the vector moves no batch. The order matters to
    // PatternBuilder, which tries batches in it.
    addField<PartBatchSchemeReferenceVectorClass>(L"parts", &Task::parts);
}

// Operations are stored as cuts or trims; the base alone is never made.
void* IOperationClass::newInstance() const { meta::throwAbstractInstance(__FILE__, __LINE__); }
// Reached only through addAncestor of the cut and trim descriptors, which thereby both have the
// saw thickness and the sheet worked on.
void IOperationClass::build() {
    addAncestor<IdSupportClass>();
    addField<DoubleClass>(L"sawThickness", &IOperation::sawThickness);
    addField<SPClass<SheetClass>>(L"sheet", &IOperation::sheet);
}

void* CutOperationClass::newInstance() const { return new CutOperation(); }
void CutOperationClass::build() {
    addAncestor<IOperationClass>();
    // Kept as the plain CutType number, 0 for HS to 3 for CVS; renumbering that enum would change
    // the meaning of records already stored.
    addField<IntClass>(L"typeTag", &CutOperation::typeTag);
    addField<SPClass<PartClass>>(L"part", &CutOperation::part);
    addField<IntClass>(L"quantity", &CutOperation::quantity);
    // Both pieces are recorded with the operation, so a reader need not run the cut again. In a
    // tree made by the builder they are the very sheets of the two child nodes.
    addField<SPClass<SheetClass>>(L"lbResult", &CutOperation::lbResult);
    addField<SPClass<SheetClass>>(L"rtResult", &CutOperation::rtResult);
}

void* CutOperationSchemeClass::newInstance() const { return new CutOperationScheme(); }
void CutOperationSchemeClass::build() {
    addAncestor<IdSupportClass>();
    // The tool owns its operation schemes through shared pointers, so this way back has to be
    // weak.
    addField<WPClass<ToolClass>>(L"tool", &CutOperationScheme::tool);
    addField<IntClass>(L"typeTag", &CutOperationScheme::typeTag);
}

void* TrimOperationClass::newInstance() const { return new TrimOperation(); }
void TrimOperationClass::build() {
    addAncestor<IOperationClass>();
    // The trimmed sheet and four margins are kept with the operation itself; they can be read
    // without the TrimOperationScheme, which has margins of its own.
    addField<SPClass<SheetClass>>(L"result", &TrimOperation::result);
    addField<DoubleClass>(L"leftEdgeWidth", &TrimOperation::leftEdgeWidth);
    addField<DoubleClass>(L"topEdgeWidth", &TrimOperation::topEdgeWidth);
    addField<DoubleClass>(L"rightEdgeWidth", &TrimOperation::rightEdgeWidth);
    addField<DoubleClass>(L"bottomEdgeWidth", &TrimOperation::bottomEdgeWidth);
}

void* TrimOperationSchemeClass::newInstance() const { return new TrimOperationScheme(); }
void TrimOperationSchemeClass::build() {
    addAncestor<IdSupportClass>();
    addField<WPClass<ToolClass>>(L"tool", &TrimOperationScheme::tool);
    addField<DoubleClass>(L"leftEdgeWidth", &TrimOperationScheme::leftEdgeWidth);
    addField<DoubleClass>(L"topEdgeWidth", &TrimOperationScheme::topEdgeWidth);
    addField<DoubleClass>(L"rightEdgeWidth", &TrimOperationScheme::rightEdgeWidth);
    addField<DoubleClass>(L"bottomEdgeWidth", &TrimOperationScheme::bottomEdgeWidth);
}

void* ToolClass::newInstance() const { return new Tool(); }
void ToolClass::build() {
    addAncestor<IdSupportClass>();
    addField<StringClass>(L"name", &Tool::name);
    addField<DoubleClass>(L"sawThickness", &Tool::sawThickness);
    addField<DoubleClass>(L"minCutWidth", &Tool::minCutWidth);
    addField<DoubleClass>(L"maxCutLength", &Tool::maxCutLength);
    // Compared through partLevelLimit, which adds one: a value of 2 admits cuts that free their
    // parts at level 3 or above it in the tree.
    addField<IntClass>(L"maxCutLevel", &Tool::maxCutLevel);
    addField<WPClass<ToolClass>>(L"thisWP", &Tool::thisWP);
    addField<SPClass<TrimOperationSchemeClass>>(L"trimOperation", &Tool::trimOperation);
    // One slot for each cut type. The slot is not what decides the geometry; the scheme's own
    // typeTag is.
    addField<SPClass<CutOperationSchemeClass>>(L"hsOperation", &Tool::hsOperation);
    addField<SPClass<CutOperationSchemeClass>>(L"vsOperation", &Tool::vsOperation);
    addField<SPClass<CutOperationSchemeClass>>(L"chsOperation", &Tool::chsOperation);
    addField<SPClass<CutOperationSchemeClass>>(L"cvsOperation", &Tool::cvsOperation);
}

void* PatternNodeClass::newInstance() const { return new PatternNode(); }
void PatternNodeClass::build() {
    addAncestor<IdSupportClass>();
    addField<SPClass<SheetClass>>(L"sheet", &PatternNode::sheet);
    addField<SPClass<CutOperationClass>>(L"operation", &PatternNode::operation);
    // The node type refers to itself here, which makes the stored form a binary tree. A node
    // without an operation is a leaf, and the builder gives a cut node both children at once.
    addField<SPClass<PatternNodeClass>>(L"lbNode", &PatternNode::lbNode);
    addField<SPClass<PatternNodeClass>>(L"rtNode", &PatternNode::rtNode);
    addField<IntClass>(L"cutLevel", &PatternNode::cutLevel);
    addField<IntClass>(L"cutDirection", &PatternNode::cutDirection);
}

void* PatternClass::newInstance() const { return new Pattern(); }
void PatternClass::build() {
    addAncestor<IdSupportClass>();
    addField<SPClass<SheetSchemeClass>>(L"sheetScheme", &Pattern::sheetScheme);
    addField<SPClass<SheetClass>>(L"sheet", &Pattern::sheet);
    addField<SPClass<ToolClass>>(L"tool", &Pattern::tool);
    addField<SPClass<TrimOperationClass>>(L"trimOperation", &Pattern::trimOperation);
    addField<SPClass<PatternNodeClass>>(L"rootNode", &Pattern::rootNode);
    // From here on the entries go through addProperty instead of addField, which sets these
    // figures apart from the five members above that make up the pattern.
    addProperty<DoubleClass>(L"area", &Pattern::area);
    addProperty<DoubleClass>(L"cutArea", &Pattern::cutArea);
    addProperty<DoubleClass>(L"partsArea", &Pattern::partsArea);
    addProperty<DoubleClass>(L"wasteArea", &Pattern::wasteArea);
    addProperty<DoubleClass>(L"cutLength", &Pattern::cutLength);
    addProperty<DoubleClass>(L"cutFactor", &Pattern::cutFactor);
    addProperty<DoubleClass>(L"qualityFactor", &Pattern::qualityFactor);
    addProperty<DoubleClass>(L"freeQualityFactor", &Pattern::freeQualityFactor);
    addProperty<DoubleClass>(L"wasteFactor", &Pattern::wasteFactor);
    addProperty<DoubleClass>(L"minHeight", &Pattern::minHeight);
    addProperty<DoubleClass>(L"minWidth", &Pattern::minWidth);
    // Exposed as "parts" although the member is partBatches, in the same vector type that Task
    // uses for its own parts.
    addProperty<PartBatchSchemeReferenceVectorClass>(L"parts", &Pattern::partBatches);
}

void* PatternBatchClass::newInstance() const { return new PatternBatch(); }
void PatternBatchClass::build() {
    addAncestor<IdSupportClass>();
    // The pattern is held by shared pointer, so one pattern can stand in several batches with
    // different quantities.
    addField<SPClass<PatternClass>>(L"pattern", &PatternBatch::pattern);
    addField<IntClass>(L"quantity", &PatternBatch::quantity);
}

}  // namespace qz::cutting

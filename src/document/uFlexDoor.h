/*
 * Declares the door control, a TFlexControl whose orientation, state, access direction and last
 * event are enum properties, read and written through typed accessors that cast enum indexes to
 * the enums below. Orientation alone decides the control's size: width and height stay read-only
 * except while the control fits itself to its image. Paint draws the posts, a leaf placed by the
 * state and an arrow for the access direction, coloured by the event.
 */
#pragma once
// The door symbol of access-control drawings: a fixed-size image whose
// look follows its state, its direction of passage and its last event.
#include "document/uFlexControl.h"

enum TDoorOrientation { doVertical, doHorizontal };
enum TDoorState { dsClosed, dsOpened };
enum TDoorAccessDir { daUnknown, daForward, daBackward };
// The values follow the property's name list, and Paint's colour table is indexed by them.
enum TDoorEvent { deInactive, deValid, deError, deWarning, deBroken };

class TFlexDoor : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexDoor)
public:
    using TFlexControl::TFlexControl;

    // The size of the door image in document units for an orientation.
    static QSize ImageSize(TDoorOrientation Orientation);

    qint32 PassA() const { return FPassAProp->Value(); }
    qint32 PassB() const { return FPassBProp->Value(); }
    TDoorOrientation Orientation() const { return TDoorOrientation(FOrientationProp->EnumIndex()); }
    void setOrientation(TDoorOrientation v) { FOrientationProp->setEnumIndex(int(v)); }
    TDoorState DoorState() const { return TDoorState(FDoorStateProp->EnumIndex()); }
    void setDoorState(TDoorState v) { FDoorStateProp->setEnumIndex(int(v)); }
    TDoorAccessDir AccessDir() const { return TDoorAccessDir(FAccessDirProp->EnumIndex()); }
    void setAccessDir(TDoorAccessDir v) { FAccessDirProp->setEnumIndex(int(v)); }
    TDoorEvent DoorEvent() const { return TDoorEvent(FDoorEventProp->EnumIndex()); }
    void setDoorEvent(TDoorEvent v) { FDoorEventProp->setEnumIndex(int(v)); }

    void Paint(QPainter& Canvas, const TPaintContext& Context) override;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly) override;

private:
    void FitToImage();

    TIntProp* FPassAProp = nullptr;
    TIntProp* FPassBProp = nullptr;
    TEnumProp* FOrientationProp = nullptr;
    TEnumProp* FDoorStateProp = nullptr;
    TEnumProp* FAccessDirProp = nullptr;
    TEnumProp* FDoorEventProp = nullptr;
    // True only while FitToImage sets the size; PropReadOnly reads it.
    bool FSizing = false;
};

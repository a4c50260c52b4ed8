// The about box's handlers: saving the credit lines' start tops, the scroll
// step and the random digits.
#include "Unit3.h"

#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

TForm3 *Form3 = nullptr;

// Where the credit lines stand once the layout is loaded; a scroll cycle starts
// over from here. Kept by the unit, not by the window object.
static int SavedTop1 = 0;
static int SavedTop2 = 0;
static int SavedTop3 = 0;
static int SavedTop4 = 0;

TForm3::TForm3(TComponent *Owner) : TForm(Owner, "about/Unit3.layout")
{
    Member("Label1", Label1);
    Member("Label2", Label2);
    Member("Label3", Label3);
    Member("Label4", Label4);
    Member("Timer1", Timer1);
    Member("Label5", Label5);
    Member("Label6", Label6);
    Member("Label7", Label7);
    Member("Label8", Label8);
    Member("Label9", Label9);
    Member("Label10", Label10);
    Member("Label11", Label11);
    Member("Label12", Label12);
    Member("Timer2", Timer2);
    Handler("FormCreate", &TForm3::FormCreate);
    Handler("Timer1Timer", &TForm3::Timer1Timer);
    Handler("Timer2Timer", &TForm3::Timer2Timer);
}

void TForm3::FormCreate(TObject *)
{
    SavedTop1 = Label1->Top();
    SavedTop2 = Label2->Top();
    SavedTop3 = Label3->Top();
    SavedTop4 = Label4->Top();
}

void TForm3::Timer1Timer(TObject *)
{
    // Only when every line has reached the top edge (0 counts) does the cycle
    // start over; the first line still below it ends the test.
    if (Label1->Top() <= 0 && Label2->Top() <= 0 && Label3->Top() <= 0 && Label4->Top() <= 0) {
        Label1->SetTop(SavedTop1);
        Label2->SetTop(SavedTop2);
        Label3->SetTop(SavedTop3);
        Label4->SetTop(SavedTop4);
    }
    Label1->SetTop(Label1->Top() - 1);
    Label2->SetTop(Label2->Top() - 1);
    Label3->SetTop(Label3->Top() - 1);
    Label4->SetTop(Label4->Top() - 1);
}

void TForm3::Timer2Timer(TObject *)
{
    Label5->SetCaption(IntToStr(Random(2)));
    Label6->SetCaption(IntToStr(Random(2)));
    Label7->SetCaption(IntToStr(Random(2)));
    Label8->SetCaption(IntToStr(Random(2)));
    Label9->SetCaption(IntToStr(Random(2)));
    Label10->SetCaption(IntToStr(Random(2)));
    Label11->SetCaption(IntToStr(Random(2)));
    Label12->SetCaption(IntToStr(Random(2)));
}
